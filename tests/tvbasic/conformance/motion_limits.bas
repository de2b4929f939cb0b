' Soft limits and limit inputs end a move and set their AXISSTATUS bit:
' 512 forward soft limit, 1024 reverse soft limit, 16 forward input, 32 reverse input.
SPEED = 1000
ACCEL = 10000
DECEL = 10000
FS_LIMIT = 20
RS_LIMIT = -15
MOVE(50)
WAIT IDLE
PRINT "forward soft limit: "; DPOS; " status "; AXISSTATUS
MOVEABS(0)
WAIT IDLE
PRINT "back inside: status "; AXISSTATUS
VMOVE(-1)
WAIT IDLE
PRINT "reverse soft limit: "; DPOS; " status "; AXISSTATUS
FS_LIMIT = 200000000
RS_LIMIT = -200000000
' The simulator has no wiring: an inverted input reads on
BASE(1)
FWD_IN = 3
REV_IN = 4
INVERT_IN(3, 1)
VMOVE(1)
WAIT IDLE
PRINT "forward input: "; DPOS; " status "; AXISSTATUS; " in "; IN(3)
INVERT_IN(3, 0)
MOVE(2)
WAIT IDLE
PRINT "input off: status "; AXISSTATUS; " at "; DPOS
INVERT_IN(4, 1)
MOVE(-2)
WAIT IDLE
PRINT "reverse input: status "; AXISSTATUS; " at "; DPOS; " invert_in "; INVERT_IN(4); " "; INVERT_IN(3)
