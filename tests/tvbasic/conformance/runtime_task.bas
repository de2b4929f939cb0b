' A run-time error stops only its own task; the others go on
DIM a(3)
RUNTASK 1, worker
DELAY 5
PRINT "main goes on"
END
worker:
  PRINT "worker starts"
  a(3) = 1
  PRINT "never"
