IDLE(0) = 1
