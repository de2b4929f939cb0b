local a = {}
local total = 0
for r = 1, 400 do
  for i = 0, 99999 do
    a[i] = i + r
  end
  for i = 0, 99999 do
    total = total + a[i]
  end
end
print(string.format("%d", total))
