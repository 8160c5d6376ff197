// The magnetic field of the npm package "magvar" at the places given on the
// standard input, one "year latitude longitude altitude" line each (decimal
// year, degrees, km); writes "declination inclination total" (degrees,
// degrees, nT) per line. The one argument is the node_modules folder that
// holds the package.
'use strict';
const fs = require('fs');
const path = require('path');

const peer = require(path.join(process.argv[2], 'magvar'));
const out = [];
for (const line of fs.readFileSync(0, 'utf8').split('\n')) {
  if (line.trim() === '') {
    continue;
  }
  const [year, latitude, longitude, altitude] = line.trim().split(/\s+/).map(Number);
  const field = peer.calculateMagneticField(year, latitude, longitude, altitude);
  out.push(`${field.declination} ${field.inclination} ${field.f}`);
}
process.stdout.write(out.join('\n') + '\n');
