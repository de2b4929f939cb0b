d = 0
PRINT 10 / d
