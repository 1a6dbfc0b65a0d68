// A proxy in front of a server that notes every request it passes on: its path, the status the
// server gave and how many bytes of body came back, so that a test can count the downloads a
// visit makes, whichever engine made them.
const http = require("node:http");

// Resolves to { url, requests, close() } for the server at `target` (its base URL).
function recordingProxy(target) {
  const requests = [];
  const proxy = http.createServer((request, response) => {
    const upstream = http.request(
      new URL(request.url, target),
      { method: request.method, headers: { ...request.headers, host: new URL(target).host } },
      (answer) => {
        const seen = { path: new URL(request.url, target).pathname, status: answer.statusCode, bytes: 0 };
        requests.push(seen);
        response.writeHead(answer.statusCode, answer.headers);
        answer.on("data", (chunk) => (seen.bytes += chunk.length));
        answer.pipe(response);
      },
    );
    upstream.on("error", () => response.destroy());
    request.pipe(upstream);
  });
  return new Promise((resolve) => {
    proxy.listen(0, "127.0.0.1", () =>
      resolve({
        url: `http://127.0.0.1:${proxy.address().port}/`,
        requests,
        close: () =>
          new Promise((done) => {
            proxy.closeAllConnections();
            proxy.close(done);
          }),
      }),
    );
  });
}

module.exports = { recordingProxy };
