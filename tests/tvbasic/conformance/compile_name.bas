PRINT 1
abcdefghijklmnopqrstu = 5
