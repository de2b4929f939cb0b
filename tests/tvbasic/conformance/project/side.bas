DELAY 50
PRINT "side task 2 ran"
