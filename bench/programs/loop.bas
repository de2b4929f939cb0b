' Tight arithmetic loop, 10 million iterations
x = 0
FOR i = 1 TO 10000000
  x = x + i * 2 - 1
NEXT
PRINT x
