' The Modbus image: DPOS of axis a as a float at 4x 10000 + 2a (low word first), outputs at
' 0x 20000 + n, inputs at 0x 10000 + n as raw bits, before inversion.
SPEED(1) = 1000
MOVE(12.5) AXIS(1)
WAIT IDLE AXIS(1)
PRINT "dpos(1) "; DPOS(1); " image "; MODBUS_IEEE(10002)
DPOS(0) = -3.25
PRINT "dpos(0) "; MODBUS_IEEE(10000); " words "; MODBUS_REG(10000); " "; MODBUS_REG(10001)
OP(5, 1)
PRINT "op(5) "; MODBUS_BIT(20005); " op(6) "; MODBUS_BIT(20006)
MODBUS_BIT(20006) = 1
PRINT "op(6) "; OP(6)
INVERT_IN(5, 1)
PRINT "in(5) inverted: "; IN(5); " raw bit "; MODBUS_BIT(10005)
MODBUS_BIT(10005) = 1
PRINT "input 5 set: "; IN(5); " raw bit "; MODBUS_BIT(10005); " in(6) "; IN(6)
