' CANCEL ends a move with DECEL: from 100 units/s at DECEL 500 the axis stops in 0.2 s
' over 100 * 0.2 / 2 = 10 units. The buffered move then starts.
SPEED = 100
ACCEL = 1000
DECEL = 500
VMOVE(1)
DELAY 300
at = DPOS
CANCEL
PRINT "just cancelled: idle "; IDLE; " mtype "; MTYPE
ms = 0
WHILE IDLE = 0
  DELAY 1
  ms = ms + 1
WEND
PRINT "stopped after about "; INT(ms / 10 + 0.5) * 10; " ms, "; INT(DPOS - at + 0.5); " units on"
BASE(1)
SPEED = 1000
MOVE(100)
MOVE(7)
DELAY 20
PRINT "moving with a buffered move: ntype "; NTYPE; " loaded "; LOADED
CANCEL
DELAY 1
PRINT "cancelled, still slowing down: mtype "; MTYPE; " ntype "; NTYPE
WAIT IDLE
PRINT "done: idle "; IDLE; " ntype "; NTYPE
' RAPIDSTOP cancels every axis and drops buffered moves
VMOVE(-1) AXIS(2)
VMOVE(1) AXIS(3)
MOVE(5) AXIS(3)
DELAY 50
RAPIDSTOP
PRINT "after rapidstop: ntype "; NTYPE(3); " idle "; IDLE(2); " "; IDLE(3)
WAIT IDLE AXIS(2)
WAIT IDLE AXIS(3)
PRINT "stopped: "; IDLE(2); " "; IDLE(3); " mtype "; MTYPE(2); " "; MTYPE(3)
