' Tasks that never wait share the controller: each runs a slice per tick
DIM j
RUNTASK 1, other
FOR i = 1 TO 100000
NEXT
PRINT "main done, other started and not done: "; j > 0 AND j < 200000
WAIT UNTIL PROC_STATUS(1) = 0
PRINT "other done: "; j
END
other:
  FOR j = 1 TO 199999
  NEXT
