// lv2bench: times one LV2 plug-in the way a block host runs it, in memory.
//
// A fixed stereo signal (noise shaped like music, generated here, never read from a file) goes
// through the plug-in in blocks of 1024 frames. Each run is timed whole and given in ns per
// channel sample (time / (frames x 2)); the median of several runs is printed beside the host's
// own bypass cost, a run that copies the input to the output in the same blocks, so that the
// plug-in's own cost is the run less the bypass. Bypass and plug-in runs alternate, so that both
// meet the same state of the machine.
//
// lilv's own lv2apply offers a plug-in no host features and calls it one frame at a time; this
// host offers what plug-ins commonly require: urid:map and unmap, options (block lengths, sample
// rate, sequence size) with the buf-size features, a worker that does its work at once, log,
// the plug-in's default state, atom sequences on atom ports, and dummy buffers elsewhere.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* usagetext =
  "usage: lv2bench [options] URI [symbol=value ...]\n"
  "       lv2bench [--lv2-path DIR] --list URI\n"
  "Times the LV2 plug-in URI (found through LV2_PATH) in blocks over a stereo signal held in\n"
  "memory and prints ns per channel sample: the median of the runs, the host's bypass (a copy of\n"
  "input to output) and the plug-in's own cost (run less bypass). Control ports not named keep\n"
  "their defaults.\n"
  "  --lv2-path DIR   look in DIR first (a folder of bundles, or one bundle)\n"
  "  --runs N         timed runs of each (default 7), after one warm-up run\n"
  "  --seconds S      length of the signal (default 600)\n"
  "  --rate HZ        sample rate (default 44100)\n"
  "  --block N        frames per run() call (default 1024)\n"
  "  --clock cpu|wall process CPU time (default; a shared machine's other work is not counted)\n"
  "                   or wall-clock time\n"
  "  --allow-silence  do not fail when the output is all zero\n"
  "  --outputs        also print the control outputs after the last run\n"
  "  --list           print the plug-in's ports and exit\n"
  "  --sweep SYMBOL=A:B  move that control from A to B and back over every two seconds, a new\n"
  "                   value before each block, as a host's automation lane\n"
  "Exit status: 0 timed; 1 usage; 3 plug-in not found, not loadable, a control value refused,\n"
  "or output all zero or not finite.\n";

// Adds the program's name and the closing newline itself, so formats need neither. It ends the
// process through std::exit and never returns; callers rely on that and use the checked value
// straight afterwards.
[[noreturn]] void fail(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::fputs("lv2bench: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::exit(status);
}

// urid:map and unmap over one table; ids start at 1, as 0 means "none".
struct uridtable {
  // The two containers are kept in step: ids finds the number of a URI, and uris[id - 1] finds the
  // URI of a number.
  std::map<std::string, LV2_URID> ids;
  std::vector<std::string> uris;

  // The URI is stored first and the new size is its id, so the first URI gets 1 and the second 2.
  // A URI seen before gets its old id back and adds nothing.
  LV2_URID map(const char* uri) {
    auto found = ids.find(uri);
    if (found != ids.end())
      return found->second;
    uris.push_back(uri);
    LV2_URID id = static_cast<LV2_URID>(uris.size());
    ids.emplace(uri, id);
    return id;
  }
  // Id 0 and ids past the table give null; with three URIs stored, id 3 reads uris[2] and id 4 is
  // refused.
  const char* unmap(LV2_URID id) const {
    return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
  }
};

// The handle is the uridtable whose address main puts beside this function in the map feature.
LV2_URID mapuri(LV2_URID_Map_Handle handle, const char* uri) {
  return static_cast<uridtable*>(handle)->map(uri);
}

const char* unmapuri(LV2_URID_Unmap_Handle handle, LV2_URID id) {
  return static_cast<uridtable*>(handle)->unmap(id);
}

struct logger {
  uridtable* urids;
};

// Mapping the trace URI on each message gives the same id the plug-in got for it, whichever of the
// two asked first. Trace messages are dropped and count as 0 characters; the count for others
// leaves out the prefix.
int logvprintf(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list args) {
  auto* log = static_cast<logger*>(handle);
  if (type == log->urids->map(LV2_LOG__Trace))
    return 0;
  std::fputs("plug-in: ", stderr);
  return std::vfprintf(stderr, format, args);
}

int logprintf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int written = logvprintf(handle, type, format, args);
  va_end(args);
  return written;
}

// The worker does the work inside schedule_work, on the audio thread; the responses wait until
// run() returns, as the worker's contract has them delivered after the run that asked.
struct worker {
  // Stays null until main has an instance, and for good if the plug-in has no worker interface.
  // While it is null, schedule refuses work and deliver does nothing.
  const LV2_Worker_Interface* iface = nullptr;
  LV2_Handle plugin = nullptr;
  std::vector<uint8_t> responses; // each: its size, then its bytes
  // Bytes of responses filled so far. The vector itself keeps the size main gives it, so no memory
  // is allocated while runs are timed.
  size_t used = 0;

  // Walks the records in the order they were queued. Responses of 8 and 12 bytes fill 4 + 8 + 4 +
  // 12 = 28 bytes, and at goes 0, 4, 12, 16, 28. As used is read again on every pass, a response
  // queued during the walk is delivered too.
  void deliver() {
    if (!iface)
      return;
    size_t at = 0;
    while (at < used) {
      uint32_t size;
      // Copied out rather than read through a pointer, because a record after one of odd length
      // does not start at an aligned address.
      std::memcpy(&size, responses.data() + at, sizeof size);
      at += sizeof size;
      iface->work_response(plugin, size, responses.data() + at);
      at += size;
    }
    used = 0;
    // end_run is optional in the interface. Where it exists it is called after every run, also
    // when no response was waiting.
    if (iface->end_run)
      iface->end_run(plugin);
  }
};

// Appends one record, or refuses it whole when the size field and the data do not both fit, so
// that deliver never meets half a record.
LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) {
  auto* work = static_cast<worker*>(handle);
  if (work->used + sizeof size + size > work->responses.size())
    return LV2_WORKER_ERR_NO_SPACE;
  std::memcpy(work->responses.data() + work->used, &size, sizeof size);
  std::memcpy(work->responses.data() + work->used + sizeof size, data, size);
  work->used += sizeof size + size;
  return LV2_WORKER_SUCCESS;
}

// The plug-in's work function runs to its end before this returns, so its time counts in the timed
// run. Work asked for while the plug-in is still being instantiated is refused, as the interface
// is not known yet.
LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data) {
  auto* work = static_cast<worker*>(handle);
  if (!work->iface)
    return LV2_WORKER_ERR_UNKNOWN;
  return work->iface->work(work->plugin, respond, work, size, data);
}

// Deterministic noise shaped like music: pink noise under a train of decaying notes, each
// channel its own, at about -22 dBFS RMS. Pink noise keeps every band of an equalizer busy;
// the envelope gives a delay's feedback something to carry.
void makesignal(std::vector<float>& left, std::vector<float>& right, double rate) {
  // The fixed seed gives the same signal each time for the same rate and length, which makes
  // checksums comparable between invocations. It must not be zero: these shifts and xors would
  // then yield zero for ever.
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto white = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The shift leaves 53 bits, as many as a double holds exactly. Dividing by 2^53 gives 0 up to
    // but not including 1, and the rest stretches that to -1 up to 1.
    return static_cast<double>(state >> 11) / 9007199254740992.0 * 2 - 1;
  };
  std::vector<float>* channels[2] = {&left, &right};
  // A note lasts 0.3 s, 13230 samples at 44100 Hz. main refuses rates under 1000, so this is never
  // zero and the remainder below is defined.
  size_t notelength = static_cast<size_t>(rate * 0.3);
  // The generator runs on from the left channel into the right one, so the two get different
  // noise; only the filter starts afresh.
  for (int c = 0; c < 2; c++) {
    double b0 = 0, b1 = 0, b2 = 0; // a three-pole pink filter
    std::vector<float>& out = *channels[c];
    for (size_t i = 0; i < out.size(); i++) {
      double w = white();
      b0 = 0.99765 * b0 + w * 0.0990460;
      b1 = 0.96300 * b1 + w * 0.2965164;
      b2 = 0.57000 * b2 + w * 1.0526913;
      double pink = (b0 + b1 + b2 + w * 0.1848) * 0.11;
      // The right channel's notes are shifted by a third of a note: 4410 samples, or 0.1 s, at
      // 44100 Hz.
      double t = static_cast<double>((i + c * notelength / 3) % notelength) / rate;
      // Falls from 1.0 at the start of a note to about 0.46 after 0.08 s and 0.17 at its end. The
      // constant 0.15 keeps noise running between notes.
      double envelope = 0.15 + 0.85 * std::exp(-t / 0.08);
      out[i] = static_cast<float>(pink * envelope);
    }
  }
}

// CPU time is summed over all threads of the process. Both clocks have an arbitrary zero, so only
// differences between two calls on the same clock mean anything.
double seconds(bool cpu) {
  timespec now;
  clock_gettime(cpu ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Takes a copy, so that sorting leaves the caller's times in run order for printing. The list must
// not be empty, which main's minimum of one run ensures. Seven values give the fourth, four values
// the mean of the second and third.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct figures {
  double median, low, high;
};

// Subtracts the same amount from the median and both extremes. With a bypass median of 0.20, runs
// of 5.00, 5.10 and 5.40 become 4.80, 4.90 and 5.20.
figures summary(const std::vector<double>& values, double less = 0) {
  auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {median(values) - less, *low - less, *high - less};
}

bool isdir(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isfile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A bundle given by its folder is loaded alone; a folder of bundles goes in front of LV2_PATH.
void addpath(LilvWorld* world, const std::string& dir) {
  if (!isdir(dir))
    fail(1, "--lv2-path %s: no such folder", dir.c_str());
  // lilv takes absolute folders only.
  char* real = realpath(dir.c_str(), nullptr);
  // realpath allocates its result, so it is copied into the string and freed at once.
  std::string path = real;
  std::free(real);
  if (isfile(path + "/manifest.ttl")) {
    // The closing slash is part of a bundle's URI for lilv, which resolves the bundle's files
    // against it.
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, (path + "/").c_str());
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);
    return;
  }
  const char* old = std::getenv("LV2_PATH");
  // Once LV2_PATH is set, lilv no longer uses its built-in default folders. They are therefore
  // spelled out here when the variable was unset or empty, so that installed plug-ins are still
  // found.
  std::string rest = old && *old ? old : "~/.lv2:/usr/local/lib/lv2:/usr/lib/lv2";
  path += ":" + rest;
  // Has effect only if it happens before lilv_world_load_all, which reads the variable.
  setenv("LV2_PATH", path.c_str(), 1);
}

// The kinds array in main's --list branch is indexed by these values, so a new or moved entry has
// to be changed there too.
enum class kind { audioin, audioout, controlin, controlout, atomin, atomout, cvin, other };

struct port {
  kind type;
  std::string symbol;
  // low and high are NaN where the plug-in states no bound, and must be tested before use. start
  // always holds a number, as main falls back from the default to the low bound and then to 0.
  float low, high, start;
};

// Carries main's tables through lilv's untyped callback pointer; it owns nothing and serves only
// for the duration of the restore call.
struct setter {
  std::vector<port>* ports;
  std::vector<float>* values;
  uridtable* urids;
};

// The default state's port values, as lilv hands them over.
void setportvalue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
  auto* set = static_cast<setter*>(data);
  // A port and its value share one index. Names that match no control input are passed over
  // without an error.
  for (size_t i = 0; i < set->ports->size(); i++) {
    if ((*set->ports)[i].symbol != symbol || (*set->ports)[i].type != kind::controlin)
      continue;
    // Type and size must both fit before bytes are copied. A value of another type, a bool for
    // example, leaves the port at the value it had.
    if (type == set->urids->map(LV2_ATOM__Float) && size == sizeof(float))
      std::memcpy(&(*set->values)[i], value, sizeof(float));
    else if (type == set->urids->map(LV2_ATOM__Double) && size == sizeof(double)) {
      double v;
      std::memcpy(&v, value, sizeof v);
      (*set->values)[i] = static_cast<float>(v);
    } else if (type == set->urids->map(LV2_ATOM__Int) && size == sizeof(int32_t)) {
      int32_t v;
      std::memcpy(&v, value, sizeof v);
      (*set->values)[i] = static_cast<float>(v);
    }
  }
}

// Hashes the bit patterns, lowest byte first, so the result does not depend on the machine's byte
// order, and 0.0 and -0.0 differ. The hash so far comes in as an argument, which lets the caller
// chain the channels.
uint64_t fnv(uint64_t hash, const std::vector<float>& data) {
  for (float x : data) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    for (int b = 0; b < 4; b++) {
      hash ^= (bits >> (8 * b)) & 0xff;
      hash *= 0x100000001b3u;
    }
  }
  return hash;
}

} // namespace

// Runs in a fixed order: read the options, find the plug-in, read its ports, check the named
// values, instantiate with the host's features, load the default state and lay the chosen values
// over it, connect the ports, activate, time, judge the output, print, clean up. Every vector
// whose address the plug-in gets must keep its storage until the instance is freed. The output is
// judged last, so that the figures are printed even when the exit status is 3.
int main(int argc, char** argv) {
  std::vector<std::string> paths, assignments;
  std::string uri;
  int runs = 7;
  double length = 600, rate = 44100;
  uint32_t block = 1024;
  bool cpu = true, allowsilence = false, list = false, showoutputs = false;
  std::string sweep;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    // Moves i on to the value, so that the loop does not take it for an argument of its own. An
    // option that ends the command line fails with status 1.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc)
        fail(1, "%s needs a value", arg.c_str());
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(usagetext, stdout);
      return 0;
    } else if (arg == "--lv2-path")
      paths.push_back(value());
    else if (arg == "--runs")
      runs = std::atoi(value().c_str());
    else if (arg == "--seconds")
      length = std::atof(value().c_str());
    else if (arg == "--rate")
      rate = std::atof(value().c_str());
    else if (arg == "--block")
      block = static_cast<uint32_t>(std::atol(value().c_str()));
    else if (arg == "--clock") {
      std::string c = value();
      if (c != "cpu" && c != "wall")
        fail(1, "--clock takes cpu or wall");
      cpu = c == "cpu";
    } else if (arg == "--allow-silence")
      allowsilence = true;
    else if (arg == "--list")
      list = true;
    else if (arg == "--outputs")
      showoutputs = true;
    else if (arg == "--sweep")
      sweep = value();
    else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0)
      fail(1, "unknown option %s\n%s", arg.c_str(), usagetext);
    else if (uri.empty())
      uri = arg;
    else if (arg.find('=') != std::string::npos)
      assignments.push_back(arg);
    else
      fail(1, "%s: a control is set as symbol=value", arg.c_str());
  }
  if (uri.empty())
    fail(1, "no plug-in URI\n%s", usagetext);
  // Text that is no number became 0 in atoi or atof and is refused here. The negated comparisons
  // also refuse NaN, and a negative block size has wrapped to a huge one by now.
  if (runs < 1 || runs > 1000 || !(length > 0) || !(rate >= 1000 && rate <= 768000) ||
      block < 1 || block > 65536)
    fail(1, "--runs 1-1000, --seconds above 0, --rate 1000-768000, --block 1-65536");
  // Only whole blocks are run. The defaults give 600 x 44100 = 26460000 frames, hence 25839 blocks
  // or 26459136 frames, just under 600 s; the rest is dropped.
  uint64_t blocks = static_cast<uint64_t>(length * rate) / block;
  if (blocks == 0)
    fail(1, "--seconds %g holds no whole block of %u frames", length, block);
  size_t frames = blocks * block;

  LilvWorld* world = lilv_world_new();
  // Goes backwards because addpath puts each folder in front: for A then B the path becomes
  // B:rest, then A:B:rest, so the first one named is searched first.
  for (auto it = paths.rbegin(); it != paths.rend(); ++it)
    addpath(world, *it);
  lilv_world_load_all(world);
  LilvNode* urinode = lilv_new_uri(world, uri.c_str());
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), urinode);
  if (!plugin)
    fail(3, "%s: no such plug-in in LV2_PATH", uri.c_str());
  LilvNode* pluginname = lilv_plugin_get_name(plugin);
  // The text belongs to the node, so it is copied before the node is freed. A plug-in without a
  // name goes by its URI.
  std::string name = pluginname ? lilv_node_as_string(pluginname) : uri;
  lilv_node_free(pluginname);

  // Each call makes a node that has to be freed; the class nodes and minimumsize are released
  // together at the end of main.
  auto node = [world](const char* u) { return lilv_new_uri(world, u); };
  LilvNode* audioclass = node(LV2_CORE__AudioPort);
  LilvNode* controlclass = node(LV2_CORE__ControlPort);
  LilvNode* cvclass = node(LV2_CORE__CVPort);
  LilvNode* atomclass = node(LV2_ATOM__AtomPort);
  LilvNode* inputclass = node(LV2_CORE__InputPort);
  LilvNode* outputclass = node(LV2_CORE__OutputPort);
  LilvNode* minimumsize = node(LV2_RESIZE_PORT__minimumSize);

  uint32_t count = lilv_plugin_get_num_ports(plugin);
  std::vector<float> lows(count), highs(count), defaults(count);
  // Fills one entry per port, with NaN for whatever the plug-in does not state.
  lilv_plugin_get_port_ranges_float(plugin, lows.data(), highs.data(), defaults.data());
  std::vector<port> ports(count);
  std::vector<float> values(count, 0.0f);
  // One size for all atom ports and for the sequence size option, so it grows to the largest
  // request: a single port asking for 100000 bytes raises it for every one.
  uint32_t atomsize = 65536; // at least what Ardour gives, more if a port asks
  for (uint32_t i = 0; i < count; i++) {
    const LilvPort* p = lilv_plugin_get_port_by_index(plugin, i);
    bool in = lilv_port_is_a(plugin, p, inputclass), out = lilv_port_is_a(plugin, p, outputclass);
    port& q = ports[i];
    q.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, p));
    q.low = lows[i];
    q.high = highs[i];
    // The default if there is one, else the low bound, else 0.
    q.start = !std::isnan(defaults[i]) ? defaults[i] : !std::isnan(lows[i]) ? lows[i] : 0.0f;
    if (lilv_port_is_a(plugin, p, audioclass))
      q.type = in ? kind::audioin : kind::audioout;
    else if (lilv_port_is_a(plugin, p, controlclass) && (in || out))
      q.type = in ? kind::controlin : kind::controlout;
    else if (lilv_port_is_a(plugin, p, atomclass) && (in || out)) {
      q.type = in ? kind::atomin : kind::atomout;
      if (LilvNode* size = lilv_port_get(plugin, p, minimumsize)) {
        if (lilv_node_is_int(size))
          atomsize = std::max(atomsize, static_cast<uint32_t>(lilv_node_as_int(size)));
        lilv_node_free(size);
      }
    } else if (lilv_port_is_a(plugin, p, cvclass) && in)
      q.type = kind::cvin;
    else
      q.type = kind::other;
    // There is a slot for every port, of whatever kind, so that port numbers index it directly.
    // Control ports are later connected to these addresses, so the vector must not be resized
    // after that.
    values[i] = q.start;
  }

  // Listing comes before any instance is made, so it also works for a plug-in that requires a
  // feature this host lacks.
  if (list) {
    static const char* kinds[] = {"audio in",  "audio out", "control in", "control out",
                                  "atom in",   "atom out",  "cv in",      "other"};
    std::printf("%s (%s)\n", uri.c_str(), name.c_str());
    for (uint32_t i = 0; i < count; i++) {
      const port& q = ports[i];
      std::printf("%3u %-11s %s", i, kinds[static_cast<int>(q.type)], q.symbol.c_str());
      if (q.type == kind::controlin)
        std::printf(" = %g (%g to %g)", q.start, q.low, q.high);
      // Null when the port has no scale points; otherwise the set belongs to the caller and is
      // freed below.
      if (LilvScalePoints* points =
            lilv_port_get_scale_points(plugin, lilv_plugin_get_port_by_index(plugin, i))) {
        LILV_FOREACH (scale_points, it, points) {
          const LilvScalePoint* point = lilv_scale_points_get(points, it);
          std::printf(" %s:%s", lilv_node_as_string(lilv_scale_point_get_value(point)),
                      lilv_node_as_string(lilv_scale_point_get_label(point)));
        }
        lilv_scale_points_free(points);
      }
      std::printf("\n");
    }
    return 0;
  }

  // The command line's values, set over the default state once that is loaded.
  std::vector<std::pair<size_t, float>> chosen;
  std::string settings;
  for (const std::string& a : assignments) {
    // Splits at the first equals sign: "gain=0.5" gives the symbol gain and the text 0.5.
    std::string symbol = a.substr(0, a.find('=')), text = a.substr(a.find('=') + 1);
    char* end = nullptr;
    // The whole text must be used up, so "0.5x" is refused, and so are "nan" and "inf", which
    // strtof accepts.
    float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v))
      fail(3, "%s: not a number", a.c_str());
    auto found = std::find_if(ports.begin(), ports.end(), [&](const port& q) {
      return q.type == kind::controlin && q.symbol == symbol;
    });
    if (found == ports.end())
      fail(3, "%s: no control input \"%s\" (see lv2bench --list %s)", a.c_str(), symbol.c_str(),
           uri.c_str());
    // A missing bound is NaN and sets no limit on that side.
    if ((!std::isnan(found->low) && v < found->low) || (!std::isnan(found->high) && v > found->high))
      fail(3, "%s: outside %g to %g", a.c_str(), found->low, found->high);
    // A control named twice is kept twice, in order, and the later value wins when they are
    // applied.
    chosen.emplace_back(static_cast<size_t>(found - ports.begin()), v);
    settings += (settings.empty() ? "" : " ") + a;
  }

  // The swept control: its port and its two ends.
  size_t sweepport = 0;
  float sweepfrom = 0, sweepto = 0;
  if (!sweep.empty()) {
    const size_t eq = sweep.find('='), colon = sweep.find(':');
    // Without an equals sign eq is npos and the whole text is compared as a symbol, which is
    // harmless: the test below refuses it in any case.
    auto found = std::find_if(ports.begin(), ports.end(), [&](const port& q) {
      return q.type == kind::controlin && q.symbol == sweep.substr(0, eq);
    });
    if (eq == std::string::npos || colon == std::string::npos || found == ports.end())
      fail(3, "--sweep %s: no control input, or not SYMBOL=A:B", sweep.c_str());
    sweepport = static_cast<size_t>(found - ports.begin());
    // For "mix=0:100" eq is 3 and colon is 5, so one character from position 4 gives 0 and the
    // text from position 6 gives 100.
    sweepfrom = std::strtof(sweep.substr(eq + 1, colon - eq - 1).c_str(), nullptr);
    sweepto = std::strtof(sweep.substr(colon + 1).c_str(), nullptr);
    settings += (settings.empty() ? "" : " ") + std::string("sweep ") + sweep;
  }

  // The features hold pointers to this table and to the objects below, and the plug-in may call
  // through them for as long as it exists, so they live until main ends.
  uridtable urids;
  LV2_URID_Map map = {&urids, mapuri};
  LV2_URID_Unmap unmap = {&urids, unmapuri};
  logger log = {&urids};
  LV2_Log_Log logfeature = {&log, logprintf, logvprintf};
  worker work;
  // 1 MiB for the responses of one run; deliver empties it after each.
  work.responses.resize(1 << 20);
  LV2_Worker_Schedule schedulefeature = {&work, schedule};

  // The options point to these variables instead of holding copies, so they too must outlast the
  // instance.
  int32_t blocklength = static_cast<int32_t>(block);
  int32_t sequencesize = static_cast<int32_t>(atomsize);
  float samplerate = static_cast<float>(rate);
  LV2_URID intid = urids.map(LV2_ATOM__Int), floatid = urids.map(LV2_ATOM__Float);
  // Minimum, maximum and nominal length are the same because no run is shorter or longer than a
  // block. The entry of zeros ends the array.
  LV2_Options_Option options[] = {
    {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intid,
     &blocklength},
    {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intid,
     &blocklength},
    {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intid,
     &blocklength},
    {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__sequenceSize), sizeof(int32_t), intid,
     &sequencesize},
    {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_PARAMETERS__sampleRate), sizeof(float), floatid,
     &samplerate},
    {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};

  // Every run() gets exactly `block` frames, which makes the block length fixed.
  std::vector<LV2_Feature> offered = {
    {LV2_URID__map, &map},
    {LV2_URID__unmap, &unmap},
    {LV2_OPTIONS__options, options},
    {LV2_BUF_SIZE__boundedBlockLength, nullptr},
    {LV2_BUF_SIZE__fixedBlockLength, nullptr},
    {LV2_WORKER__schedule, &schedulefeature},
    {LV2_LOG__log, &logfeature},
    {LV2_STATE__loadDefaultState, nullptr},
  };
  // A power of two shares no bit with the number below it: 1024 & 1023 is 0, while 1000 & 999 is
  // 992. A block of 0 would pass as well, but has been refused above.
  if ((block & (block - 1)) == 0)
    offered.push_back({LV2_BUF_SIZE__powerOf2BlockLength, nullptr});
  // Features that need no data from a host: run() is called with separate output buffers.
  const char* understood[] = {LV2_CORE__isLive, LV2_CORE__inPlaceBroken, LV2_CORE__hardRTCapable};
  std::vector<const LV2_Feature*> features;
  // Takes the addresses only now that offered is complete, since another push_back could move its
  // elements. The null pointer marks the end of the list for the plug-in.
  for (const LV2_Feature& f : offered)
    features.push_back(&f);
  features.push_back(nullptr);

  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  // Checked before instantiating, so that the message can name the feature. Those in understood
  // are accepted without being handed to the plug-in.
  LILV_FOREACH (nodes, it, required) {
    std::string feature = lilv_node_as_uri(lilv_nodes_get(required, it));
    bool known = std::any_of(offered.begin(), offered.end(),
                             [&](const LV2_Feature& f) { return feature == f.URI; }) ||
                 std::any_of(std::begin(understood), std::end(understood),
                             [&](const char* f) { return feature == f; });
    if (!known)
      fail(3, "%s requires %s, which this host does not offer", uri.c_str(), feature.c_str());
  }
  lilv_nodes_free(required);

  LilvInstance* instance = lilv_plugin_instantiate(plugin, rate, features.data());
  if (!instance)
    fail(3, "%s: instantiate failed", uri.c_str());
  // The handle and the interface exist only after instantiation; from here on schedule accepts
  // work.
  work.plugin = lilv_instance_get_handle(instance);
  work.iface = static_cast<const LV2_Worker_Interface*>(
    lilv_instance_get_extension_data(instance, LV2_WORKER__interface));

  LilvNode* loaddefault = node(LV2_STATE__loadDefaultState);
  // Only a plug-in that names this feature has its default state loaded. If the world holds no
  // such state, the values read from the ports stand.
  if (lilv_plugin_has_feature(plugin, loaddefault)) {
    if (LilvState* state = lilv_state_new_from_world(world, &map, urinode)) {
      setter set = {&ports, &values, &urids};
      lilv_state_restore(state, instance, setportvalue, &set, 0, features.data());
      lilv_state_free(state);
    }
  }
  lilv_node_free(loaddefault);
  // Must follow the restore, which writes into the same values and would otherwise undo the
  // command line.
  for (auto [index, v] : chosen)
    values[index] = v;

  // Buffers. The signal and the output hold the whole length, so no block meets a warm cache
  // that a host streaming from disk would not give it either.
  std::vector<float> in[2] = {std::vector<float>(frames), std::vector<float>(frames)};
  std::vector<float> out[2] = {std::vector<float>(frames), std::vector<float>(frames)};
  makesignal(in[0], in[1], rate);
  // One block is enough, as these ports stay on the same memory in every run. Several ports may
  // share either buffer, since nothing reads scratch.
  std::vector<float> silence(block, 0.0f), scratch(block, 0.0f);
  std::vector<uint32_t> audioins, audioouts;
  // When this outer vector grows, the inner ones are moved but keep their heap memory, so
  // addresses already given to the plug-in remain valid.
  std::vector<std::vector<uint64_t>> atoms; // 8-byte aligned, as atoms are
  std::vector<LV2_Atom*> inatoms, outatoms;
  for (uint32_t i = 0; i < count; i++) {
    switch (ports[i].type) {
    case kind::audioin: audioins.push_back(i); break;
    case kind::audioout: audioouts.push_back(i); break;
    case kind::controlin:
    // Connected once, by address: a sweep reaches the plug-in by a write to values, and control
    // outputs appear there by themselves.
    case kind::controlout: lilv_instance_connect_port(instance, i, &values[i]); break;
    case kind::atomin:
    case kind::atomout:
      // The extra word covers a size that is no multiple of 8: 65536 bytes give 8193 words, and
      // 65537 would too.
      atoms.emplace_back(atomsize / 8 + 1, 0);
      lilv_instance_connect_port(instance, i, atoms.back().data());
      (ports[i].type == kind::atomin ? inatoms : outatoms)
        .push_back(reinterpret_cast<LV2_Atom*>(atoms.back().data()));
      break;
    case kind::cvin: lilv_instance_connect_port(instance, i, silence.data()); break;
    case kind::other:
      // The port's kind is unknown, so its buffer is large enough for an atom as well as for a
      // float per frame.
      atoms.emplace_back(std::max<uint32_t>(atomsize, block * 4) / 8 + 1, 0);
      lilv_instance_connect_port(instance, i, atoms.back().data());
      break;
    }
  }
  if (audioouts.empty())
    fail(3, "%s has no audio output", uri.c_str());
  // Audio inputs past the first two (side chains) hear silence; outputs past two go to scratch.
  for (size_t k = 2; k < audioins.size(); k++)
    lilv_instance_connect_port(instance, audioins[k], silence.data());
  for (size_t k = 2; k < audioouts.size(); k++)
    lilv_instance_connect_port(instance, audioouts[k], scratch.data());
  LV2_URID sequenceid = urids.map(LV2_ATOM__Sequence), chunkid = urids.map(LV2_ATOM__Chunk);
  // Either may be 1 for a mono plug-in, and ins may be 0 for one that only generates sound. outs
  // is at least 1 after the check above.
  size_t ins = std::min<size_t>(audioins.size(), 2), outs = std::min<size_t>(audioouts.size(), 2);


  // Done once for all runs, so delay lines and filters carry over from the warm-up into the timed
  // runs and from each run into the next.
  lilv_instance_activate(instance);

  auto runplugin = [&]() {
    for (uint64_t b = 0; b < blocks; b++) {
      // The ports are moved along the signal by connecting them again before each block, so the
      // timing contains no copying of audio by the host.
      size_t at = b * block;
      for (size_t k = 0; k < ins; k++)
        lilv_instance_connect_port(instance, audioins[k], in[k].data() + at);
      for (size_t k = 0; k < outs; k++)
        lilv_instance_connect_port(instance, audioouts[k], out[k].data() + at);
      for (LV2_Atom* atom : inatoms) { // an empty sequence: no events
        // For a sequence, size counts the body after the atom header, and with no events that is
        // the sequence body alone. It is written again before every run.
        atom->size = sizeof(LV2_Atom_Sequence_Body);
        atom->type = sequenceid;
        reinterpret_cast<LV2_Atom_Sequence*>(atom)->body = {0, 0};
      }
      for (LV2_Atom* atom : outatoms) { // the space the plug-in may fill
        // On entry size tells the plug-in how much room follows the header, 65536 - 8 = 65528
        // bytes by default. The plug-in replaces it with what it wrote, so it has to be set anew
        // for each block.
        atom->size = atomsize - sizeof(LV2_Atom);
        atom->type = chunkid;
      }
      if (!sweep.empty()) {
        // A triangle over 2 x rate frames, 88200 at 44100 Hz. A sweep from 0 to 100 is at 50 after
        // half a second, at 100 after one and at 50 again after one and a half. The phase comes
        // from the position in the signal, so every run sees the same values.
        const double period = 2 * rate, phase = std::fmod(static_cast<double>(at), period) / period;
        const double shape = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
        values[sweepport] = static_cast<float>(sweepfrom + (sweepto - sweepfrom) * shape);
      }
      lilv_instance_run(instance, block);
      // Inside the timed part, so the plug-in's handling of responses counts towards its cost.
      work.deliver();
    }
  };
  // Copies both channels whatever ports the plug-in has, into the same output buffers the plug-in
  // writes.
  auto runbypass = [&]() {
    for (uint64_t b = 0; b < blocks; b++) {
      size_t at = b * block;
      for (size_t k = 0; k < 2; k++)
        std::memcpy(out[k].data() + at, in[k].data() + at, block * sizeof(float));
    }
  };
  // Divides by two samples per frame for both kinds of run, so that they can be subtracted. With
  // the default length, one second of time is 1e9 / 52918272, about 18.9 ns per sample.
  auto timed = [&](auto&& run) {
    double start = seconds(cpu);
    run();
    return (seconds(cpu) - start) * 1e9 / (static_cast<double>(frames) * 2);
  };

  // The results are thrown away: the first pass over code and buffers pays for cold caches and
  // would distort the figures.
  timed(runbypass);
  timed(runplugin);
  std::vector<double> bypasstimes, runtimes;
  for (int r = 0; r < runs; r++) {
    bypasstimes.push_back(timed(runbypass));
    // The plug-in must come second in each pair: the checks below read the output buffers, which a
    // later bypass run would overwrite with the input.
    runtimes.push_back(timed(runplugin));
  }

  // What the last run made: finite, not silent, and whether it is only the input again.
  bool finite = true, sound = false, same = outs == 2;
  double energy = 0;
  for (size_t k = 0; k < outs; k++) {
    for (size_t i = 0; i < frames; i++) {
      float x = out[k][i];
      finite = finite && std::isfinite(x);
      // NaN is unequal to zero and counts as sound here, so such an output is reported as not
      // finite and not as silent.
      sound = sound || x != 0.0f;
      energy += static_cast<double>(x) * x;
    }
    // Compares bits, so even a change of a zero's sign counts as processing. same started as false
    // unless two outputs are in use.
    same = same && std::memcmp(out[k].data(), in[k].data(), frames * sizeof(float)) == 0;
  }
  // Left is hashed first and right continues from it, so swapped channels give a different
  // checksum.
  uint64_t checksum = 0xcbf29ce484222325u;
  for (size_t k = 0; k < outs; k++)
    checksum = fnv(checksum, out[k]);
  double rms = std::sqrt(energy / (static_cast<double>(frames) * outs));

  // All runs have the one median bypass taken off, not the bypass they were paired with, so a
  // single disturbed bypass run hardly shifts the result.
  figures b = summary(bypasstimes), p = summary(runtimes), own = summary(runtimes, b.median);
  std::printf("plugin:   %s (%s)\n", uri.c_str(), name.c_str());
  std::printf("settings: %s\n", settings.empty() ? "(defaults)" : settings.c_str());
  std::printf("signal:   %.1f s of stereo noise at %g Hz in memory, %u-frame blocks, %d runs "
              "after a warm-up, %s time\n",
              static_cast<double>(frames) / rate, rate, block, runs, cpu ? "process CPU" : "wall");
  // Printed only for plug-ins that are not plain stereo in and out, where some ports were left out
  // or a channel is absent.
  if (ins != 2 || audioouts.size() != 2)
    std::printf("ports:    %zu audio inputs, %zu audio outputs (the first two of each are used)\n",
                audioins.size(), audioouts.size());
  std::printf("bypass:   %.2f ns per sample (min %.2f, max %.2f)\n", b.median, b.low, b.high);
  std::printf("run:      %.2f ns per sample (min %.2f, max %.2f)\n", p.median, p.low, p.high);
  std::printf("own:      %.2f ns per sample (min %.2f, max %.2f; runs less the median bypass)\n",
              own.median, own.low, own.high);
  std::printf("runs:    ");
  for (double t : runtimes)
    std::printf(" %.3f", t);
  std::printf("\nbypasses:");
  for (double t : bypasstimes)
    std::printf(" %.3f", t);
  std::printf("\n");
  std::printf("output:   rms %.1f dBFS, checksum %016llx%s\n",
              rms > 0 ? 20 * std::log10(rms) : -INFINITY, static_cast<unsigned long long>(checksum),
              same ? " (equals the input: the plug-in passed it through)" : "");

  // Shows what the plug-in left in its control outputs after the last block of the last run.
  if (showoutputs) {
    std::printf("controls:");
    for (uint32_t i = 0; i < count; i++)
      if (ports[i].type == kind::controlout)
        std::printf(" %s=%g", ports[i].symbol.c_str(), values[i]);
    std::printf("\n");
  }

  // The order matters: deactivate before freeing the instance, and free the world last, since the
  // plug-in description and the nodes come from it.
  lilv_instance_deactivate(instance);
  lilv_instance_free(instance);
  lilv_node_free(urinode);
  for (LilvNode* n : {audioclass, controlclass, cvclass, atomclass, inputclass, outputclass,
                      minimumsize})
    lilv_node_free(n);
  lilv_world_free(world);

  // Tested before silence, and after the figures have been printed and everything has been
  // released.
  if (!finite)
    fail(3, "the output is not finite");
  if (!sound && !allowsilence)
    fail(3, "the output is all zero (--allow-silence if that is expected)");
  return 0;
}
