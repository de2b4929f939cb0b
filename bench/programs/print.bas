' Build and print 100000 lines
FOR i = 1 TO 100000
  PRINT "line "; i; " value "; i * 0.5
NEXT
