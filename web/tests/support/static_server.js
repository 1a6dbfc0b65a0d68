// The built page served by web/serve.py, the server serve.sh runs, on a free port of 127.0.0.1.
const { spawn } = require("node:child_process");
const path = require("node:path");
const readline = require("node:readline");

const serveScript = path.resolve(__dirname, "../../serve.py");

// Resolves to { url, close() } once the server listens.
function serveFolder(folder) {
  const server = spawn("python3", [serveScript, "--port", "0", folder], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.once("exit", (code) => reject(new Error(`serve.py ended with status ${code}`)));
    readline.createInterface({ input: server.stdout }).once("line", (url) => {
      resolve({
        url,
        close: () =>
          new Promise((done) => {
            server.once("exit", done);
            server.kill();
          }),
      });
    });
  });
}

module.exports = { serveFolder };
