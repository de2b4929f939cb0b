' Tasks: RUNTASK, round-robin interleaving with DELAY, PROC_STATUS, STOPTASK
DIM shared
shared = 0
RUNTASK 1, worker
RUNTASK 2, counter
DELAY 5
PRINT "status 1: "; PROC_STATUS(1); " status 5: "; PROC_STATUS(5)
WAIT UNTIL shared >= 3
PRINT "main saw shared="; shared
STOPTASK 2
DELAY 2
PRINT "status 2 after stop: "; PROC_STATUS(2)
WAIT UNTIL PROC_STATUS(1) = 0
PRINT "main done"
END
worker:
  FOR i = 1 TO 3
    PRINT "worker "; i
    shared = shared + 1
    DELAY 10
  NEXT
  END
counter:
  WHILE 1
    DELAY 100
  WEND
