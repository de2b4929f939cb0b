' Fill and sum a 100000-element array (indexes 1 to 100000, as the peers' arrays), 400 times
DIM a(100001)
total = 0
FOR r = 1 TO 400
  FOR i = 1 TO 100000
    a(i) = i + r
  NEXT
  FOR i = 1 TO 100000
    total = total + a(i)
  NEXT
NEXT
PRINT total
