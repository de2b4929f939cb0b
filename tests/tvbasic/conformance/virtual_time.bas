' With --virtual-time controller time jumps ahead while every task waits:
' a delay of a year takes no wall time
RUNTASK 1, other
DELAY 31536000000
PRINT "main after a year"
END
other:
  DELAY 3600000
  PRINT "other after an hour"
