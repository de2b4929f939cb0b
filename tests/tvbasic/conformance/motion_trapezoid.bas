' Trapezoid: SPEED 100, ACCEL and DECEL 1000 units/s/s. MOVE(50) ramps up for 0.1 s
' (5 units), runs 0.4 s at speed (40) and ramps down for 0.1 s (5): 600 ms in all.
SPEED = 100
ACCEL = 1000
DECEL = 1000
MOVE(50)
DELAY 100
PRINT "end of the ramp up: "; INT(DPOS + 0.5); " at "; INT(MSPEED + 0.5)
DELAY 300
PRINT "at 400 ms: "; INT(DPOS + 0.5); " remain "; INT(REMAIN + 0.5)
DELAY 150
' 45 + 100 * 0.05 - 1000 * 0.05 * 0.05 / 2 = 48.75
PRINT "at 550 ms: "; INT(DPOS * 10 + 0.5) / 10; " slowing: "; MSPEED < 100
ms = 550
WHILE IDLE = 0
  DELAY 1
  ms = ms + 1
WEND
PRINT "idle after "; ms; " ms at "; DPOS; " mtype "; MTYPE
' UNITS 10: the position stays in steps and reads a tenth; moves and speeds are in the new units
UNITS = 10
PRINT "units 10: "; DPOS; " endmove "; ENDMOVE
MOVEABS(2)
WAIT IDLE
PRINT "moveabs(2): "; DPOS
UNITS = 1
PRINT "units 1: "; DPOS
