// The Phaser baselines' scene (the page loads it as a file: the page server's policy allows no
// inline script).
  var scene = new URLSearchParams(location.search).get('scene');
  var busy = scene == 'busy' || scene == 'busy2', separate = scene == 'busy2';
  var W = Math.floor(innerWidth * devicePixelRatio), H = Math.floor(innerHeight * devicePixelRatio);
  var PICTURES = ['bg', 'p0', 'p1', 'p2', 'p3', 'p4', 'heart', 'note'];
  var bench = window.bench = { firstFrame: 0, works: [], reset: function() { bench.works = []; } };
  var stepAt = 0;
  function preload() {
    if (!busy) return this.load.image('bg', 'pictures/bg.png');
    PICTURES.forEach(function(k) { this.load.image(k, 'pictures/' + k + '.png'); }, this);
    if (separate) this.load.json('texts', 'pictures/texts.json');
  }
  function create() {
    if (!busy) {
      this.add.image(W / 2, H / 2, 'bg').setDisplaySize(W, H);
      return;
    }
    this.add.image(W / 2, H / 2, 'bg').setDisplaySize(W, H);
    var g = this.add.graphics();
    for (var i = 0; i < 115; ++i) {
      if (separate) g = this.add.graphics();
      g.fillStyle(0xf5ece0 - (i % 7) * 0x111111, 0.9);
      g.fillRoundedRect((i % 5) * W / 5 + 8, Math.floor(i / 5) * H / 23 + 4, W / 5 - 16, H / 23 - 8, 24);
    }
    for (var p = 0; p < 78; ++p) {
      this.add.image((p % 6) * W / 6 + W / 12, Math.floor(p / 6) * H / 13 + H / 26,
        PICTURES[1 + p % (PICTURES.length - 1)]).setDisplaySize(W / 7, H / 14);
    }
    var texts = separate ? this.cache.json.get('texts') : null;
    for (var t = 0; t < 140; ++t) {
      var words = texts ? texts[t % texts.length] : 'Patient ' + t + ': step ' + (t % 9);
      this.add.text((t % 4) * W / 4 + 12, Math.floor(t / 4) * H / 35 + 6, words,
        { fontFamily: 'DejaVu Sans, sans-serif', fontSize: Math.floor(H / 70) + 'px', color: '#3a2a1a' });
    }
  }
  var game = new Phaser.Game({
    type: Phaser.WEBGL, width: W, height: H, backgroundColor: '#000000',
    scale: { mode: Phaser.Scale.FIT, autoCenter: Phaser.Scale.CENTER_BOTH },
    scene: { preload: preload, create: create },
  });
  game.events.on('prestep', function() { stepAt = performance.now(); });
  game.events.on('postrender', function() {
    var now = performance.now();
    var scene = game.scene.getAt(0);
    if (!bench.firstFrame && scene && scene.sys.settings.status >= Phaser.Scenes.RUNNING) bench.firstFrame = now;
    if (stepAt) bench.works.push(now - stepAt);
  });
