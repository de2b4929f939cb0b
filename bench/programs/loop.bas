' Tight arithmetic loop, 80 million iterations
x = 0
FOR i = 1 TO 80000000
  x = x + i * 2 - 1
NEXT
PRINT x
