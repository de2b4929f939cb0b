' VMOVE, CANCEL, RAPIDSTOP, buffered moves and MODBUS_BIT
SPEED(2) = 1000
VMOVE(1) AXIS(2)
DELAY 10
PRINT "mtype "; MTYPE(2); " moving forward: "; DPOS(2) > 0
CANCEL AXIS(2)
PRINT "idle after cancel: "; IDLE(2)
BASE(3)
SPEED = 1000
MOVE(5)
MOVE(5)
PRINT "ntype "; NTYPE; " loaded "; LOADED
WAIT IDLE
PRINT "two moves: "; DPOS
VMOVE(-1)
DELAY 3
RAPIDSTOP
PRINT "after rapidstop mtype "; MTYPE; " idle "; IDLE
MODBUS_BIT(7) = 5
PRINT MODBUS_BIT(7), AIN(0)
DPOS = 100
PRINT "redefined "; DPOS; " "; MPOS
