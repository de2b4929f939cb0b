' Axis parameters, moves, IO and registers
SPEED(1) = 1000
PRINT SPEED(1), UNITS(0), IDLE(1)
BASE(1)
MOVE(50)
PRINT "mtype "; MTYPE; " idle "; IDLE
WAIT IDLE
PRINT "dpos "; DPOS; " idle "; IDLE
MOVEABS(10) AXIS(1)
WAIT IDLE AXIS(1)
PRINT "dpos(1) "; DPOS(1)
' Without SPEED a move lands on its target at the next servo tick
SPEED = 0
MOVE(5)
PRINT "before the tick "; DPOS(1)
WAIT IDLE
PRINT "after it "; DPOS(1)
VR(10) = 2.5
TABLE(100) = VR(10) * 2
PRINT VR(10), TABLE(100)
OP(3, 1)
PRINT OP(3), OP(4), IN(0)
INVERT_IN(0, 1)
PRINT "inverted "; IN(0); " flag "; INVERT_IN(0); " "; INVERT_IN(1)
MODBUS_IEEE(20) = 1.5
PRINT MODBUS_IEEE(20), MODBUS_REG(20), MODBUS_REG(21)
MODBUS_REG(5) = 70000
PRINT MODBUS_REG(5)
AOUT(1) = 3.3
PRINT AOUT(1)
