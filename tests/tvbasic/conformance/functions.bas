' Built-in functions
PRINT ABS(-3.5), INT(2.7), INT(-2.5), FRAC(2.75), SQR(16)
PRINT SIN(0), COS(0), TAN(0), ATAN(1) * 4, ATAN2(1, 1)
PRINT EXP(0), LN(EXP(2)), LOG(1000), MIN(3, -2), MAX(3, -2)
PRINT SGN(-4), SGN(0), SGN(9), PI, TRUE, FALSE
x = 2
PRINT SQR(x * 8), MAX(x, 10) + MIN(x, 10)
