local x = 0
for i = 1, 80000000 do
  x = x + i * 2 - 1
end
print(string.format("%d", x))
