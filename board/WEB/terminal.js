// The board's terminal page: an 80x25 ANSI terminal (xterm.js) on the board's own
// WebSocket, /ws on the host the page came from (wss: when the page came over https).
// Everything the board sends is drawn as UTF-8 (the board sends its code page's
// characters as UTF-8 once it has seen this terminal take them); every key goes to the
// board as xterm sends it.  A ZModem transfer the board starts is taken over by
// zmodem.js: a download is saved through the browser, an upload asks for a file.
(function () {
  'use strict';

  var stateText = document.getElementById('state');
  var transferText = document.getElementById('transfer');
  var uploadLabel = document.getElementById('upload-label');
  var uploadInput = document.getElementById('upload');
  var uploadCancel = document.getElementById('upload-cancel');
  var againButton = document.getElementById('again');

  var term = new Terminal({
    cols: 80,
    rows: 25,
    cursorBlink: true,
    scrollback: 500,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", "Courier New", monospace',
    fontSize: 16,
    // The board draws boxes with the code page's line characters: they must meet.
    customGlyphs: true,
    theme: {
      background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa',
      black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
      blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
      brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
      brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff'
    }
  });
  term.open(document.getElementById('terminal'));
  term.focus();
  window.boardTerminal = term;  // for the page's tests: what the screen shows

  fetch('name').then(function (r) { return r.ok ? r.text() : ''; }).then(function (name) {
    if (name) document.title = name;
  }).catch(function () {});

  var ws = null;
  var encoder = new TextEncoder();
  var kMaxSend = 16384;

  function send(octets) {
    if (!ws || ws.readyState !== WebSocket.OPEN) return;
    var bytes = octets instanceof Uint8Array ? octets : new Uint8Array(octets);
    for (var at = 0; at < bytes.length; at += kMaxSend) ws.send(bytes.subarray(at, at + kMaxSend));
  }

  function setState(text, off) {
    stateText.textContent = text;
    stateText.className = off ? 'off' : '';
  }

  // ZModem: a session the board starts.
  function endTransfer(text) {
    transferText.textContent = text || '';
    uploadLabel.hidden = true;
    uploadCancel.hidden = true;
    uploadInput.value = '';
    uploadInput.onchange = null;
    uploadCancel.onclick = null;
    term.focus();
  }

  function receiveFiles(session) {
    session.on('offer', function (xfer) {
      var details = xfer.get_details();
      transferText.textContent = 'Receiving ' + details.name + '\u2026';
      xfer.on('input', function () {
        transferText.textContent = 'Receiving ' + details.name + ': ' + xfer.get_offset() + ' of ' + details.size + ' bytes';
      });
      xfer.accept().then(function (payloads) {
        Zmodem.Browser.save_to_disk(payloads, details.name);
        transferText.textContent = 'Received ' + details.name;
      }, function () { endTransfer('The transfer failed.'); });
    });
    session.on('session_end', function () { transferText.textContent += ' (done)'; setTimeout(endTransfer, 3000); });
    session.start();
  }

  function sendFiles(session) {
    transferText.textContent = 'The board waits for your file.';
    uploadLabel.hidden = false;
    uploadCancel.hidden = false;
    uploadCancel.onclick = function () {
      try { session.abort(); } catch (e) { /* already over */ }
      endTransfer('Upload cancelled.');
    };
    uploadInput.onchange = function () {
      var files = uploadInput.files;
      uploadLabel.hidden = true;
      uploadCancel.hidden = true;
      Zmodem.Browser.send_files(session, files, {
        on_progress: function (obj, xfer) {
          transferText.textContent = 'Sending ' + xfer.get_details().name + ': ' + xfer.get_offset() + ' bytes';
        }
      }).then(function () { return session.close(); })
        .then(function () { endTransfer('Upload done.'); }, function () { endTransfer('The upload failed.'); });
    };
  }

  var sentry = new Zmodem.Sentry({
    to_terminal: function (octets) { term.write(new Uint8Array(octets)); },
    sender: function (octets) { send(octets); },
    on_retract: function () { endTransfer(); },
    on_detect: function (detection) {
      var session = detection.confirm();
      if (session.type === 'send') sendFiles(session);
      else receiveFiles(session);
    }
  });

  // Keys: what xterm.js sends for them is what the board reads.
  term.onData(function (text) { send(encoder.encode(text)); });
  term.onBinary(function (text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xFF;
    send(bytes);
  });

  function call() {
    var scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    ws = new WebSocket(scheme + '//' + location.host + '/ws');
    ws.binaryType = 'arraybuffer';
    againButton.hidden = true;
    setState('Calling the board\u2026', false);
    ws.onopen = function () { setState('Connected', false); term.focus(); };
    ws.onmessage = function (ev) {
      try {
        sentry.consume(new Uint8Array(ev.data));
      } catch (e) {
        // A broken transfer: what follows is the board's screen again.
        endTransfer('The transfer failed.');
      }
    };
    ws.onclose = function () {
      setState('The board hung up.', true);
      againButton.hidden = false;
      endTransfer();
    };
  }
  againButton.onclick = function () { term.reset(); call(); };
  call();
})();
