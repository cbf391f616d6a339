// Runs before the plug-in's tests under Node, which has no Web Audio: a
// stand-in for the part of it that SDL's Web Audio driver uses. A context runs
// at 44,100 Hz; its script processor node never fires on its own: the test's
// recording (disk_output_web.cpp) calls Module.orbitsPullAudio, which fires
// the live node once and hands back what SDL wrote into the buffer. The
// driver's automatic resume listens on the document: a bare one takes that.
if (typeof process === 'object' && typeof process.versions === 'object' && process.versions.node) {
  globalThis.document = globalThis.document || { getElementById: () => null, addEventListener: () => {} };
  globalThis.navigator = globalThis.navigator || {};

  class ScriptProcessorNode {
    constructor(frames, channels) {
      this.frames = frames;
      this.channels = channels;
      this.connected = false;
      this.onaudioprocess = null;
    }
    connect() {
      this.connected = true;
    }
    disconnect() {
      this.connected = false;
    }
  }

  let liveNode = null;
  globalThis.AudioContext = class {
    constructor() {
      this.sampleRate = 44100;
      this.state = 'running';
      this.destination = {};
    }
    createScriptProcessor(frames, inputs, outputs) {
      liveNode = new ScriptProcessorNode(frames, outputs);
      return liveNode;
    }
    resume() {
      this.state = 'running';
      return Promise.resolve();
    }
    close() {
      this.state = 'closed';
      return Promise.resolve();
    }
  };

  // One buffer of the live node's output as interleaved 16-bit frames, and
  // whether that node is another than the last one pulled from (a device
  // opened since); null when no node plays.
  let pulledNode = null;
  Module.orbitsPullAudio = () => {
    const node = liveNode;
    if (!node || !node.connected || !node.onaudioprocess) return null;
    const data = [];
    for (let c = 0; c < node.channels; ++c) data.push(new Float32Array(node.frames));
    node.onaudioprocess({
      outputBuffer: { numberOfChannels: node.channels, length: node.frames, getChannelData: (c) => data[c] }
    });
    const frames = new Int16Array(node.frames * node.channels);
    for (let j = 0; j < node.frames; ++j)
      for (let c = 0; c < node.channels; ++c)
        frames[j * node.channels + c] = Math.max(-32768, Math.min(32767, Math.round(data[c][j] * 32768)));
    const fresh = node !== pulledNode;
    pulledNode = node;
    return { fresh: fresh, bytes: new Uint8Array(frames.buffer) };
  };
}
