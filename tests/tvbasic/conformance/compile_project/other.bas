' A file SUB of main.bas is not visible here
x = 1
PRINT private_sub(x)
