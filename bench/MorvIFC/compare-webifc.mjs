// Loads IFC files through MorvIFC (the MorvIFCMeasure program, IFC::Context of the IFC++ backend) and through
// web-ifc 0.0.81 in the same run, and prints per file:
//   - the times (median of the runs after one warm-up run on each side): our load, our export, their sum,
//     web-ifc's open plus mesh streaming, and the ratio ours / web-ifc; then the same ratio of the fastest runs
//     (web-ifc's times are often bimodal on a shared machine, and its medians then fall in its slow mode); the memory our load added against the
//     file's size, and apart the pages of our libraries the first load of the process brought in;
//   - with --boxes, the products only one side reports and those whose bounding boxes differ by more than 2 %
//     of their size, each with its type; then the products whose volumes (what their meshes enclose, each
//     side's meshes taken as they come) differ by more than 1 % of the larger, each with both volumes.
//
//   node compare-webifc.mjs [--runs N] [--cores LIST] [--boxes] [--keep-freed-memory] [--measure PATH] [--webifc DIR]
//                           [FILE...]
//
// --cores LIST (as taskset takes it, "2,3" or "0-7") runs both programs on the same cores: the script starts
// itself again under taskset, and our program inherits the mask. Before the first file, web-ifc opens and
// meshes the first file once untimed, so that its compilation and first allocations fall on no file's runs.
//
// --keep-freed-memory runs our side as a host that tunes its allocator would: glibc keeps freed memory up to
// 64 MB at the top of its heap and serves blocks below 32 MB from it (GLIBC_TUNABLES), instead of giving the
// top back at 128 KB and faulting its pages in again on the next load. web-ifc's memory never shrinks either.
// The libraries themselves leave the process's allocator settings alone.
//
// Without files, the IFC files of the corpus ($MORV_CORPUS/ifc and $MORV_CORPUS/more/ifc, or ../shared/corpus beside
// the tree).
// web-ifc is looked for in --webifc DIR or $MORV_WEBIFC (a folder holding node_modules/web-ifc, or the package
// itself), then where node looks for packages; without it the script says so and stops with status 0.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const tree = resolve(here, '..', '..');

function parseArguments(argv) {
  const options = { runs: 5, cores: null, boxes: false, keepFreedMemory: false, measure: null, webifc: process.env.MORV_WEBIFC || null, files: [] };
  for (let i = 0; i < argv.length; ++i) {
    const arg = argv[i];
    if (arg === '--runs') options.runs = Math.max(1, parseInt(argv[++i], 10) || 1);
    else if (arg === '--cores') options.cores = argv[++i];
    else if (arg === '--boxes') options.boxes = true;
    else if (arg === '--keep-freed-memory') options.keepFreedMemory = true;
    else if (arg === '--measure') options.measure = argv[++i];
    else if (arg === '--webifc') options.webifc = argv[++i];
    else options.files.push(arg);
  }
  return options;
}

function loadWebIfc(folder) {
  const candidates = [];
  if (folder) {
    candidates.push(join(folder, 'node_modules', 'web-ifc'), folder);
  }
  candidates.push('web-ifc');
  const require = createRequire(import.meta.url);
  for (const candidate of candidates) {
    try {
      const packageFile = candidate === 'web-ifc' ? require.resolve('web-ifc/package.json')
                                                  : join(candidate, 'package.json');
      if (!existsSync(packageFile)) continue;
      const version = JSON.parse(readFileSync(packageFile, 'utf8')).version;
      const api = require(join(dirname(packageFile), 'web-ifc-api-node.js'));
      return { api, version };
    } catch {
      // the next candidate
    }
  }
  return null;
}

function findMeasure(given) {
  if (given) return given;
  for (const build of ['build/bench', 'build/release']) {
    const path = join(tree, build, 'bin', 'MorvIFCMeasure');
    if (existsSync(path)) return path;
  }
  return null;
}

// The corpus's own files, then those of other producers (more/ifc), each folder where present.
function corpusFiles() {
  const root = process.env.MORV_CORPUS || join(tree, '..', 'shared', 'corpus');
  return [join(root, 'ifc'), join(root, 'more', 'ifc')].filter((folder) => existsSync(folder)).flatMap((folder) =>
    readdirSync(folder).filter((name) => name.toLowerCase().endsWith('.ifc')).sort().map((name) => join(folder, name)));
}

const keptFreedMemory = 'glibc.malloc.trim_threshold=67108864:glibc.malloc.mmap_threshold=33554432';

function measureEnvironment(options) {
  if (!options.keepFreedMemory) return process.env;
  const tunables = process.env.GLIBC_TUNABLES ? `${process.env.GLIBC_TUNABLES}:${keptFreedMemory}` : keptFreedMemory;
  return { ...process.env, GLIBC_TUNABLES: tunables };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The type of each instance, read from the file's text.
function typesOf(path) {
  const types = new Map();
  const text = readFileSync(path, 'latin1');
  const pattern = /#(\d+)\s*=\s*([A-Za-z0-9_]+)\s*\(/g;
  for (let match; (match = pattern.exec(text));) types.set(Number(match[1]), match[2].toUpperCase());
  return types;
}

// One open, mesh stream and close; the boxes and volumes of the products in IFC's frame (z up), when asked.
function runWebIfc(api, data, boxes) {
  const start = performance.now();
  const model = api.OpenModel(data);
  const products = new Map();
  const volumes = new Map();
  let triangles = 0;
  api.StreamAllMeshes(model, (mesh) => {
    const geometries = mesh.geometries;
    for (let i = 0; i < geometries.size(); ++i) {
      const placed = geometries.get(i);
      const geometry = api.GetGeometry(model, placed.geometryExpressID);
      const vertices = api.GetVertexArray(geometry.GetVertexData(), geometry.GetVertexDataSize());
      const indices = api.GetIndexArray(geometry.GetIndexData(), geometry.GetIndexDataSize());
      triangles += indices.length / 3;
      if (boxes && indices.length) {
        const m = placed.flatTransformation;
        let box = products.get(mesh.expressID);
        if (!box) products.set(mesh.expressID, (box = [Infinity, Infinity, Infinity, -Infinity, -Infinity, -Infinity]));
        const corners = [];
        for (let v = 0; v < vertices.length; v += 6) {
          const x = vertices[v], y = vertices[v + 1], z = vertices[v + 2];
          // web-ifc's frame has y up: its (x, y, z) is IFC's (x, z, -y).
          const wx = m[0] * x + m[4] * y + m[8] * z + m[12];
          const wy = m[1] * x + m[5] * y + m[9] * z + m[13];
          const wz = m[2] * x + m[6] * y + m[10] * z + m[14];
          const p = [wx, -wz, wy];
          corners.push(p);
          for (let k = 0; k < 3; ++k) {
            box[k] = Math.min(box[k], p[k]);
            box[k + 3] = Math.max(box[k + 3], p[k]);
          }
        }
        // Measured from the first corner: from the origin, georeferenced coordinates would cancel the volume away.
        const o = corners[0] || [0, 0, 0];
        const from = (p) => [p[0] - o[0], p[1] - o[1], p[2] - o[2]];
        let volume = 0;
        for (let t = 0; t + 2 < indices.length; t += 3) {
          const a = from(corners[indices[t]]), b = from(corners[indices[t + 1]]), c = from(corners[indices[t + 2]]);
          volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
        }
        volumes.set(mesh.expressID, (volumes.get(mesh.expressID) || 0) + volume);
      } else if (!products.has(mesh.expressID) && indices.length) {
        products.set(mesh.expressID, null);
      }
      geometry.delete();
    }
  });
  api.CloseModel(model);
  return { ms: performance.now() - start, products, volumes, triangles };
}

function boxSize(box) {
  return Math.hypot(box[3] - box[0], box[4] - box[1], box[5] - box[2]);
}

// Products only one side has, and boxes that differ by more than 2 % of the larger box's diagonal.
function compareBoxes(ours, theirs, types) {
  const lines = [];
  const typeOf = (id) => types.get(id) || '?';
  const onlyOurs = [...ours.keys()].filter((id) => !theirs.has(id));
  const onlyTheirs = [...theirs.keys()].filter((id) => !ours.has(id));
  const byType = (ids) => {
    const counts = new Map();
    for (const id of ids) counts.set(typeOf(id), (counts.get(typeOf(id)) || 0) + 1);
    return [...counts].sort((a, b) => b[1] - a[1]).map(([type, count]) => `${type} ${count}`).join(', ');
  };
  if (onlyOurs.length) lines.push(`  only MorvIFC: ${onlyOurs.length} (${byType(onlyOurs)}): ${onlyOurs.slice(0, 12).map((id) => '#' + id).join(' ')}${onlyOurs.length > 12 ? ' ...' : ''}`);
  if (onlyTheirs.length) lines.push(`  only web-ifc: ${onlyTheirs.length} (${byType(onlyTheirs)}): ${onlyTheirs.slice(0, 12).map((id) => '#' + id).join(' ')}${onlyTheirs.length > 12 ? ' ...' : ''}`);
  let same = 0;
  const differing = [];
  for (const [id, box] of ours) {
    const other = theirs.get(id);
    if (!other) continue;
    const size = Math.max(boxSize(box), boxSize(other), 1e-3);
    let worst = 0;
    for (let k = 0; k < 6; ++k) worst = Math.max(worst, Math.abs(box[k] - other[k]));
    if (worst > 0.02 * size) differing.push({ id, worst, size, box, other });
    else ++same;
  }
  lines.push(`  boxes within 2 %: ${same}; differing: ${differing.length}`);
  differing.sort((a, b) => b.worst / b.size - a.worst / a.size);
  for (const d of differing.slice(0, 25)) {
    // Tenths of millimetres whatever the coordinates' size (georeferenced ones run to hundreds of kilometres).
    const f = (b) => '[' + b.map((v) => v.toFixed(4)).join(' ') + ']';
    lines.push(`    #${d.id} ${typeOf(d.id)}: off by ${d.worst.toFixed(4)} m of ${d.size.toFixed(4)} m` +
               ` (${(100 * d.worst / d.size).toFixed(1)} %); MorvIFC ${f(d.box)} web-ifc ${f(d.other)}`);
  }
  if (differing.length > 25) lines.push(`    ... ${differing.length - 25} more`);
  return lines;
}

// Runs this script again on the cores given; answers the status it ended with, or null when already there.
function pinnedRun(options) {
  if (!options.cores || process.env.MORV_COMPARE_PINNED === options.cores) return null;
  const run = spawnSync('taskset', ['-c', options.cores, process.execPath, ...process.argv.slice(1)],
                        { stdio: 'inherit', env: { ...process.env, MORV_COMPARE_PINNED: options.cores } });
  if (run.error) {
    console.log(`cannot run taskset (${run.error.message}): skipped`);
    return 0;
  }
  return run.status ?? 1;
}

// Products both sides draw whose volumes differ by more than 1 % of the larger (and by more than a cubic
// millimetre), largest difference first.
function compareVolumes(ours, theirs, types) {
  const lines = [];
  let same = 0;
  const differing = [];
  for (const [id, volume] of ours) {
    if (!theirs.has(id)) continue;
    const other = theirs.get(id);
    const larger = Math.max(Math.abs(volume), Math.abs(other));
    if (Math.abs(volume - other) > 0.01 * larger && Math.abs(volume - other) > 1e-9) differing.push({ id, volume, other, larger });
    else ++same;
  }
  lines.push(`  volumes within 1 %: ${same}; differing: ${differing.length}`);
  differing.sort((a, b) => Math.abs(b.volume - b.other) / b.larger - Math.abs(a.volume - a.other) / a.larger);
  for (const d of differing.slice(0, 25)) {
    lines.push(`    #${d.id} ${types.get(d.id) || '?'}: MorvIFC ${d.volume.toPrecision(6)} m3, web-ifc ${d.other.toPrecision(6)} m3` +
               ` (${(100 * (d.volume - d.other) / d.larger).toFixed(1)} %)`);
  }
  if (differing.length > 25) lines.push(`    ... ${differing.length - 25} more`);
  return lines;
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const pinned = pinnedRun(options);
  if (pinned !== null) process.exit(pinned);
  const webifc = loadWebIfc(options.webifc);
  if (!webifc) {
    console.log('web-ifc is not installed (npm install web-ifc@0.0.81, then --webifc DIR): skipped');
    return;
  }
  if (webifc.version !== '0.0.81') console.log(`note: web-ifc ${webifc.version}, not 0.0.81`);
  const measure = findMeasure(options.measure);
  if (!measure || !existsSync(measure)) {
    console.log('MorvIFCMeasure not found (build the benchmarks, or give --measure PATH): skipped');
    return;
  }
  const files = options.files.length ? options.files : corpusFiles();
  if (!files.length) {
    console.log('no IFC files given and no corpus found: skipped');
    return;
  }
  const api = new webifc.api.IfcAPI();
  await api.Init();
  runWebIfc(api, new Uint8Array(readFileSync(files[0])), false);
  if (options.cores) console.log(`both programs on cores ${options.cores}`);

  console.log('file                                  MB   load ms  export ms  export/load  total ms  web-ifc ms  ratio  fastest: ours  web-ifc  ratio  added MB/file MB  library MB');
  const details = [];
  for (const file of files) {
    const megabytes = statSync(file).size / (1024 * 1024);
    const output = execFileSync(measure, ['--runs', String(options.runs + 1), ...(options.boxes ? [] : ['--no-boxes']), file],
                                { encoding: 'utf8', maxBuffer: 1 << 30, env: measureEnvironment(options) });
    const ours = JSON.parse(output.trim().split('\n').pop());
    const data = new Uint8Array(readFileSync(file));
    let first = null;
    const theirs = [];
    for (let run = 0; run <= options.runs; ++run) {
      const result = runWebIfc(api, data, options.boxes && run === 0);
      if (run === 0) first = result;
      else theirs.push(result.ms);
    }
    const load = median(ours.load_ms.slice(1));
    const exported = median(ours.export_ms.slice(1));
    const totals = ours.load_ms.slice(1).map((ms, i) => ms + ours.export_ms[i + 1]);
    const total = median(totals);
    const other = median(theirs);
    const fastest = Math.min(...totals), otherFastest = Math.min(...theirs);
    const name = file.split('/').pop().padEnd(34).slice(0, 34);
    console.log(`${name} ${megabytes.toFixed(2).padStart(5)} ${load.toFixed(1).padStart(9)} ${exported.toFixed(1).padStart(10)}` +
                ` ${(100 * exported / Math.max(load, 1e-9)).toFixed(1).padStart(11)}% ${total.toFixed(1).padStart(9)}` +
                ` ${other.toFixed(1).padStart(11)} ${(total / other).toFixed(2).padStart(6)}` +
                ` ${fastest.toFixed(2).padStart(14)} ${otherFastest.toFixed(2).padStart(8)} ${(fastest / otherFastest).toFixed(2).padStart(6)}` +
                ` ${(ours.added_mb / Math.max(megabytes, 1e-9)).toFixed(1).padStart(10)}` +
                ` ${(ours.library_mb ?? 0).toFixed(1).padStart(17)}` +
                `   (${ours.products} / ${first.products.size} products, ${ours.triangles} / ${first.triangles} triangles${ours.loaded ? '' : ', not loaded'})`);
    if (options.boxes) {
      const oursBoxes = new Map(Object.entries(ours.boxes).map(([id, box]) => [Number(id), box]));
      const oursVolumes = new Map(Object.entries(ours.volumes || {}).map(([id, volume]) => [Number(id), volume]));
      const types = typesOf(file);
      details.push([file, [...compareBoxes(oursBoxes, first.products, types),
                           ...compareVolumes(oursVolumes, first.volumes, types)], ours.errors]);
    }
  }
  for (const [file, lines, errors] of details) {
    console.log(`\n${file}`);
    for (const line of lines) console.log(line);
    if (errors) console.log('  MorvIFC error text: ' + errors.split('\n').slice(0, 6).join(' | ') + (errors.split('\n').length > 6 ? ' | ...' : ''));
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
