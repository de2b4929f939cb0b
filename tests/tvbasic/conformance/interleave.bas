' Two tasks take turns at each tick when both wait
RUNTASK 1, other
FOR i = 1 TO 3
  PRINT "main "; i
  DELAY 1
NEXT
WAIT UNTIL PROC_STATUS(1) = 0
PRINT "both done"
END
other:
  FOR j = 1 TO 3
    PRINT "other "; j
    DELAY 1
  NEXT
