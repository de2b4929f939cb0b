PRINT f(1)
SUB f(a, b)
  RETURN a + b
END SUB
