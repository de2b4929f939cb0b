' A run-time error stops the task with a one-line message
DIM a(5)
PRINT "before"
FOR i = 0 TO 9
  a(i) = i
NEXT
PRINT "never"
