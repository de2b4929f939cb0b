local a = {}
local total = 0
for r = 1, 400 do
  for i = 1, 100000 do
    a[i] = i + r
  end
  for i = 1, 100000 do
    total = total + a[i]
  end
end
print(string.format("%d", total))
