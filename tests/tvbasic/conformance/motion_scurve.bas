' S-curve: SRAMP 200 spreads every change of speed over 200 ms. The move keeps its distance and
' ends exactly on its target, 200 ms after the trapezoid of the same move would.
SPEED = 100
ACCEL = 1000
DECEL = 1000
SRAMP = 200
MOVEABS(236)
WAIT IDLE
PRINT "at "; DPOS
' Trapezoid 0.1 + 2.26 + 0.1 s = 2460 ms, with the S-curve 2660 ms
ms = 0
MOVEABS(0)
WHILE IDLE = 0
  DELAY 1
  ms = ms + 1
WEND
PRINT "back at "; DPOS; " after about "; INT(ms / 10 + 0.5) * 10; " ms"
' 100 ms into a move the trapezoid is at full speed; the S-curve has averaged the ramp over
' 200 ms: (1 + 2 + ... + 100) / 200 = 25.25 units/s
MOVE(100)
DELAY 100
PRINT "speed after 100 ms: "; INT(MSPEED + 0.5)
CANCEL
WAIT IDLE
