' SUBs: parameters by value, locals, return values, recursion, calls before the definition
DIM counter
PRINT add(2, 3), twice(add(1, 1))
v = 5
bump(v)
PRINT "v still "; v
counter = 0
tick
tick
PRINT "counter "; counter
PRINT fib(15)
PRINT noreturn(1)
PRINT early(5), early(-5)
GSUB gs(a, b)
  RETURN a * 100 + b
END SUB
PRINT gs(7, 8)
END
SUB add(a, b)
  RETURN a + b
END SUB
SUB twice(x)
  LOCAL y, buf(3)
  y = x * 2
  buf(2) = y
  RETURN buf(2)
END SUB
SUB bump(p)
  p = p + 1
  PRINT "inside "; p
END SUB
SUB tick
  counter = counter + 1
END SUB
SUB fib(n)
  IF n < 2 THEN RETURN n
  RETURN fib(n - 1) + fib(n - 2)
END SUB
SUB noreturn(z)
  z = z + 1
END SUB
SUB early(q)
  IF q < 0 THEN EXIT SUB
  RETURN q * 2
END SUB
