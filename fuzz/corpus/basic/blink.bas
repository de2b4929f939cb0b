' Second task: blinks output 1 while the cycle runs.
DIM n
n = 0
WHILE n < 6
    OP(1, 1)
    DELAY 100
    OP(1, 0)
    DELAY 100
    n = n + 1
WEND
PRINT "blink done"
