' Started by RUN without a task number: the first free task (1)
DIM level
level = 42
shared(1) = shared(0) * STEPS
PRINT "second: level="; level; " helper="; helper(1); " task 1 runs: "; PROC_STATUS(1)
GLOBAL GSUB mix(a, b)
  RETURN a * 10 + b + level
END SUB
SUB helper(v)
  RETURN v + 200
END SUB
