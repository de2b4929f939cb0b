' Floating-point sums, 40 million terms
s = 0
FOR i = 1 TO 40000000
  s = s + 1 / i + i * 0.000001
NEXT
PRINT s
