' 40 moves of 1000 units there and back: SPEED 100, ACCEL and DECEL 1000, SRAMP 100.
' Each takes 0.1 s up, 9.9 s at speed, 0.1 s down and 0.1 s of S-curve: 10.2 s, 408 s in all.
SPEED = 100
ACCEL = 1000
DECEL = 1000
SRAMP = 100
FOR i = 1 TO 20
  MOVE(1000)
  WAIT IDLE
  MOVE(-1000)
  WAIT IDLE
NEXT i
PRINT DPOS
