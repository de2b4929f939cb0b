' Build and print a million lines
FOR i = 1 TO 1000000
  PRINT "line "; i; " value "; i * 0.5
NEXT
