-- The LÖVE baseline's window: the game area's size, no vertical sync (the loop paces itself at
-- 60 frames a second, as the game's does), no audio.
function love.conf(t)
  t.identity = "sorvane-bench-love-title"
  t.window.title = "bench: LÖVE title"
  t.window.width = 540
  t.window.height = 960
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
