-- The title's pictures, shapes and texts, frame by frame as the game draws them, from a layout
-- recorded by bench/busy_layout --scene title --motion N (one "frame" line before each frame,
-- played in a loop). A frame is drawn and presented only when something in it moved or changed
-- by a whole pixel, the game's skip rule; with --every, every frame is. The baseline of
-- bench/run's idle title figure; --shot PNG writes the first frame there and quits.
--   love bench/love_title LAYOUT [--every] [--shot PNG]
local frames = {}
local images, quads, fonts = {}, {}, {}
local every = false
local shot = nil

local function words(line)
  local out = {}
  for w in line:gmatch("%S+") do out[#out + 1] = w end
  return out
end

-- A picture file read from anywhere (LÖVE's own file functions keep to the game's folder).
local function image(path)
  if images[path] then return images[path] end
  local f = assert(io.open(path, "rb"))
  local data = f:read("*a")
  f:close()
  local img = love.graphics.newImage(love.image.newImageData(love.filesystem.newFileData(data, path)))
  img:setFilter("linear", "linear")
  images[path] = img
  return img
end

local function picture(file)
  if quads[file] then return quads[file] end
  local path, x, y, w, h = file:match("^(.-)#(%d+),(%d+),(%d+),(%d+)$")
  local img, quad
  if path then
    img = image(path)
    quad = love.graphics.newQuad(tonumber(x), tonumber(y), tonumber(w), tonumber(h),
                                 img:getDimensions())
  else
    img = image(file)
    quad = love.graphics.newQuad(0, 0, img:getWidth(), img:getHeight(), img:getDimensions())
  end
  quads[file] = {img, quad}
  return quads[file]
end

local function font(px)
  fonts[px] = fonts[px] or love.graphics.newFont(px)
  return fonts[px]
end

-- What the skip rule compares: every number of the line to the whole pixel, colours as they are.
local function whole(line)
  return (line:gsub("%-?%d+%.?%d*", function(n) return tostring(math.floor(tonumber(n) + 0.5)) end))
end

local function parse(line)
  local w = words(line)
  local kind = w[1]
  local n = function(i) return tonumber(w[i]) end
  if kind == "clear" then
    return {kind = kind, r = n(2) / 255, g = n(3) / 255, b = n(4) / 255}
  elseif kind == "image" and w[2] ~= "-" then
    return {kind = kind, pic = picture(w[2]), cx = n(3), cy = n(4), w = n(5), h = n(6),
            c = {n(7) / 255, n(8) / 255, n(9) / 255, n(10) / 255}}
  elseif kind == "shape" then
    return {kind = kind, shape = w[2], cx = n(3), cy = n(4), hw = n(5), hh = n(6), radius = n(7),
            outline = n(8), c = {n(9) / 255, n(10) / 255, n(11) / 255, n(12) / 255},
            oc = {n(13) / 255, n(14) / 255, n(15) / 255, n(16) / 255}}
  elseif kind == "poly" then
    local count, pts = n(2), {}
    for i = 1, 2 * count do pts[i] = n(2 + i) end
    local k = 3 + 2 * count
    return {kind = kind, pts = pts, c = {n(k) / 255, n(k + 1) / 255, n(k + 2) / 255, n(k + 3) / 255}}
  elseif kind == "text" then
    local text = line:match("^text" .. string.rep("%s+%S+", 10) .. "%s(.*)$") or ""
    return {kind = kind, font = font(n(2)), wrap = n(3), x = n(4), y = n(5), colf = n(6),
            rowf = n(7), c = {n(8) / 255, n(9) / 255, n(10) / 255, n(11) / 255}, text = text}
  end
  return nil
end

local function draw(frame)
  for _, it in ipairs(frame.items) do
    if it.kind == "clear" then
      love.graphics.clear(it.r, it.g, it.b, 1)
    elseif it.kind == "image" then
      local img, quad = it.pic[1], it.pic[2]
      local _, _, qw, qh = quad:getViewport()
      love.graphics.setColor(it.c)
      love.graphics.draw(img, quad, it.cx - it.w / 2, it.cy - it.h / 2, 0, it.w / qw, it.h / qh)
    elseif it.kind == "shape" then
      love.graphics.setColor(it.c)
      if it.shape == "ellipse" then
        love.graphics.ellipse("fill", it.cx, it.cy, it.hw, it.hh)
      else
        love.graphics.rectangle("fill", it.cx - it.hw, it.cy - it.hh, 2 * it.hw, 2 * it.hh,
                                it.radius, it.radius)
      end
      if it.outline > 0 and it.oc[4] > 0 then
        love.graphics.setColor(it.oc)
        love.graphics.setLineWidth(it.outline)
        love.graphics.rectangle("line", it.cx - it.hw, it.cy - it.hh, 2 * it.hw, 2 * it.hh,
                                it.radius, it.radius)
      end
    elseif it.kind == "poly" and #it.pts >= 6 then
      love.graphics.setColor(it.c)
      love.graphics.polygon("fill", it.pts)
    elseif it.kind == "text" then
      love.graphics.setColor(it.c)
      love.graphics.setFont(it.font)
      if it.wrap > 0 then
        local _, lines = it.font:getWrap(it.text, it.wrap)
        local h = #lines * it.font:getHeight()
        love.graphics.printf(it.text, it.x - it.colf * it.wrap, it.y - it.rowf * h, it.wrap,
                             it.colf == 0 and "left" or it.colf == 1 and "right" or "center")
      else
        local w, h = it.font:getWidth(it.text), it.font:getHeight()
        love.graphics.print(it.text, it.x - it.colf * w, it.y - it.rowf * h)
      end
    end
  end
  love.graphics.setColor(1, 1, 1, 1)
end

function love.load(args)
  local path
  for i, a in ipairs(args) do
    if a == "--every" then
      every = true
    elseif a == "--shot" then
      shot = args[i + 1]
    elseif args[i - 1] ~= "--shot" then
      path = a
    end
  end
  assert(path, "usage: love bench/love_title LAYOUT [--every]")
  local frame
  for line in io.lines(path) do
    if line == "frame" then
      frame = {items = {}, key = {}}
      frames[#frames + 1] = frame
    elseif frame then
      local it = parse(line)
      if it then frame.items[#frame.items + 1] = it end
      frame.key[#frame.key + 1] = whole(line)
    end
  end
  for _, f in ipairs(frames) do f.key = table.concat(f.key, "\n") end
  assert(#frames > 0, path .. ": no frames")
end

function love.run()
  love.load(love.arg.parseGameArguments(arg), arg)
  local index, shown = 1, nil
  local next_frame = love.timer.getTime()
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    local frame = frames[index]
    index = index % #frames + 1
    if every or frame.key ~= shown then
      shown = frame.key
      love.graphics.origin()
      draw(frame)
      if shot then
        local canvas = love.graphics.newCanvas(love.graphics.getDimensions())
        love.graphics.setCanvas(canvas)
        draw(frame)
        love.graphics.setCanvas()
        local f = assert(io.open(shot, "wb"))
        f:write(canvas:newImageData():encode("png"):getString())
        f:close()
        return 0
      end
      love.graphics.present()
    end
    -- Sixty frames a second, the rest of each one asleep.
    next_frame = next_frame + 1 / 60
    local now = love.timer.getTime()
    if next_frame > now then love.timer.sleep(next_frame - now) else next_frame = now end
  end
end
