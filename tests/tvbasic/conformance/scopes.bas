' Scope rules: locals shadow file names, file names shadow globals,
' implicit file variables, constants
GLOBAL g, garr(3)
GLOBAL CONST LIMIT = 4
CONSTANT "SCALE", 10
CONST HALF = LIMIT / 2
DIM x
x = 1
g = 2
implicit = 3
PRINT x, g, implicit, LIMIT, SCALE, HALF
PRINT shadow(100)
PRINT "x after shadow "; x
garr(LIMIT - 2) = 7
PRINT garr(2)
DIM sizes(HALF * 2)
sizes(3) = 1
PRINT sizes(3)
SUB shadow(x)
  LOCAL g
  g = 50
  RETURN x + g + implicit
END SUB
