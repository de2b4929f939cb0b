' PAUSETASK, RESUMETASK, STOPTASK and a task stopping itself
DIM ticks
RUNTASK 1, ticker
DELAY 5
PAUSETASK 1
PRINT "paused: "; PROC_STATUS(1)
held = ticks
DELAY 20
PRINT "held while paused: "; ticks = held
RESUMETASK 1
DELAY 5
PRINT "running again: "; PROC_STATUS(1); " moved on: "; ticks > held
STOPTASK 1
PRINT "stopped: "; PROC_STATUS(1)
RUNTASK 3, quitter
DELAY 2
PRINT "quitter: "; PROC_STATUS(3)
END
ticker:
  WHILE 1
    ticks = ticks + 1
    DELAY 1
  WEND
quitter:
  STOPTASK 3
  PRINT "never printed"
