/* A small X client for bench/peers.sh: times what a program shows on the screen from its exec, and how fast a
 * click changes the picture. It polls a few dozen pixels through Xlib, which costs far less than the program
 * being measured; screenshots through a shell would not.
 *
 *   xprobe start WATCH_MS PROGRAM [ARGS...]
 *     Runs PROGRAM and prints its pid, then the milliseconds from the exec to the first window mapped on the
 *     screen ("window"), to the first non-black picture in the middle of that window ("picture"), and the
 *     longest time the middle of it went without changing during WATCH_MS from that picture ("gap", with the
 *     number of changes seen and when, in ms from the exec, that longest stretch began). The program keeps
 *     running. With XPROBE_CHANGES set, the time of every change goes to stderr.
 *     Shared virtual machines stand still now and then, every program on them at once, for 20 to 250 ms (seen
 *     here about twice a second, with idle processors and nothing in the steal time). A watch thread of real-time
 *     priority, which no program of the machine can keep from running, sleeps 1 ms at a time and notes each
 *     longer stop; "gap_less_stops" is the longest stretch less the stops within it: what the program itself
 *     held the picture for ("-1" when the watch thread could not get real-time priority, which needs root or
 *     CAP_SYS_NICE).
 *     Changes are looked for along a cross through the middle (a 640-pixel row band and a 480-pixel column band,
 *     4 pixels thick): a small spot alone misses frames of a video that only change elsewhere, and a stretch of
 *     two such frames would pass for a stall.
 *   xprobe click X Y
 *     Moves the pointer to X Y, lets the picture settle, clicks and prints the milliseconds until the picture
 *     around X Y first changes ("click"), or "click none" when it did not within two seconds.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kSpotW = 64, kSpotH = 48, kClickSpot = 24, kCrossW = 640, kCrossH = 480, kCrossBand = 4 };

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleepMs(double ms) {
  struct timespec t = {(time_t)(ms / 1e3), (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6)};
  nanosleep(&t, NULL);
}

/* The machine's stops, as seen by the watch thread: [from, to) in ms of the monotonic clock. */
enum { kMaxStops = 4096 };
static struct {
  pthread_mutex_t lock;
  double from[kMaxStops], to[kMaxStops];
  int count;
  int watching;  /* 1 with real-time priority, -1 without */
} g_stops = {PTHREAD_MUTEX_INITIALIZER, {0}, {0}, 0, 0};

static void* watchStops(void* unused) {
  (void)unused;
  struct sched_param p = {.sched_priority = 1};
  g_stops.watching = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0 ? 1 : -1;
  if (g_stops.watching < 0) return NULL;
  double last = nowMs();
  for (;;) {
    sleepMs(1);
    const double t = nowMs();
    if (t - last > 6) {  /* a 1 ms sleep that took over 6 ms: the machine stood still */
      pthread_mutex_lock(&g_stops.lock);
      if (g_stops.count < kMaxStops) {
        g_stops.from[g_stops.count] = last + 1;
        g_stops.to[g_stops.count] = t;
        ++g_stops.count;
      }
      pthread_mutex_unlock(&g_stops.lock);
    }
    last = t;
  }
  return NULL;
}

/* How long the machine stood still within [from, to). */
static double stoppedWithin(double from, double to) {
  double sum = 0;
  pthread_mutex_lock(&g_stops.lock);
  for (int i = 0; i < g_stops.count; ++i) {
    const double a = g_stops.from[i] > from ? g_stops.from[i] : from;
    const double b = g_stops.to[i] < to ? g_stops.to[i] : to;
    if (b > a) sum += b - a;
  }
  pthread_mutex_unlock(&g_stops.lock);
  return sum;
}

/* The pixels of a rectangle of the root window: their sum of brightness (0..1 on average) and a hash. */
typedef struct {
  double mean;
  uint64_t hash;
  int ok;
} Spot;

static Spot readSpot(Display* d, Window root, int x, int y, int w, int h) {
  Spot s = {0, 1469598103934665603ULL, 0};
  XImage* img = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (img == NULL) return s;
  double sum = 0;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      unsigned long p = XGetPixel(img, i, j);
      sum += (double)((p >> 16) & 255) + (double)((p >> 8) & 255) + (double)(p & 255);
      s.hash = (s.hash ^ p) * 1099511628211ULL;
    }
  }
  s.mean = sum / (3.0 * 255.0 * w * h);
  s.ok = 1;
  XDestroyImage(img);
  return s;
}

static int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

/* The cross through (cx, cy): its row band and column band, clipped to the screen, hashed together. */
static Spot readCross(Display* d, Window root, int cx, int cy, int screenW, int screenH) {
  const int w = kCrossW < screenW ? kCrossW : screenW, h = kCrossH < screenH ? kCrossH : screenH;
  Spot row = readSpot(d, root, clampTo(cx - w / 2, 0, screenW - w), clampTo(cy - kCrossBand / 2, 0, screenH - kCrossBand),
                      w, kCrossBand);
  Spot col = readSpot(d, root, clampTo(cx - kCrossBand / 2, 0, screenW - kCrossBand), clampTo(cy - h / 2, 0, screenH - h),
                      kCrossBand, h);
  Spot s = {(row.mean + col.mean) / 2, (row.hash ^ col.hash) * 1099511628211ULL + col.hash, row.ok && col.ok};
  return s;
}

static int start(int argc, char** argv) {
  if (argc < 4) return 2;
  const double watchMs = atof(argv[2]);
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "xprobe: no display\n");
    return 1;
  }
  Window root = DefaultRootWindow(d);
  const int screenW = DisplayWidth(d, DefaultScreen(d));
  const int screenH = DisplayHeight(d, DefaultScreen(d));
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  while (XPending(d)) {  // what happened before the start is not the program's
    XEvent e;
    XNextEvent(d, &e);
  }
  pthread_t watch;
  if (pthread_create(&watch, NULL, watchStops, NULL) != 0) g_stops.watching = -1;
  /* The exec is timed from the moment the child exists; a pipe tells when exec has replaced it. */
  const double t0 = nowMs();
  pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  printf("pid %d\n", (int)pid);
  if (getenv("XPROBE_CHANGES") != NULL) fprintf(stderr, "exec at %.1f ms of the monotonic clock\n", t0);
  fflush(stdout);

  /* The first window mapped on the root: its middle is where the first picture is looked for. */
  double windowMs = -1;
  int cx = screenW / 2, cy = screenH / 2;
  while (windowMs < 0 && nowMs() - t0 < 20000) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && windowMs < 0) {
        windowMs = nowMs() - t0;
        XWindowAttributes a;
        if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width > 1 && a.height > 1) {
          cx = a.x + a.width / 2;
          cy = a.y + a.height / 2;
        }
      }
    }
    if (windowMs < 0) sleepMs(0.5);
    if (waitpid(pid, NULL, WNOHANG) == pid) {
      fprintf(stderr, "xprobe: the program ended\n");
      return 1;
    }
  }
  printf("window %.1f\n", windowMs);
  fflush(stdout);
  const int x = clampTo(cx - kSpotW / 2, 0, screenW - kSpotW);
  const int y = clampTo(cy - kSpotH / 2, 0, screenH - kSpotH);

  /* From the map on: the first non-black picture, then every change of the middle for WATCH_MS. The watch
   * starts at the picture, not at the map: the black of a window mapped over the root's pattern, then the black
   * first frame of a video that fades in, are no frames of the intro to measure gaps between. */
  double pictureMs = -1, lastChange = -1, longest = 0, longestAt = 0, longestLessStops = 0;
  int changes = 0;
  Spot last = {0, 0, 0};
  while (nowMs() - t0 < 20000) {
    const double t = nowMs();
    if (pictureMs < 0) {
      Spot m = readSpot(d, root, x, y, kSpotW, kSpotH);
      if (m.ok && m.mean > 0.02) {
        pictureMs = t - t0;
        printf("picture %.1f\n", pictureMs);
        fflush(stdout);
        if (watchMs <= 0) break;
        last = readCross(d, root, cx, cy, screenW, screenH);
        lastChange = t;
      }
      sleepMs(0.5);
      continue;
    }
    if (t - t0 - pictureMs >= watchMs) break;
    Spot s = readCross(d, root, cx, cy, screenW, screenH);
    if (s.ok && s.hash != last.hash) {
      if (t - lastChange > longest) {
        longest = t - lastChange;
        longestAt = lastChange - t0;
      }
      const double own = t - lastChange - stoppedWithin(lastChange, t);
      if (own > longestLessStops) longestLessStops = own;
      if (getenv("XPROBE_CHANGES") != NULL) fprintf(stderr, "change %.1f\n", t - t0);
      lastChange = t;
      last = s;
      ++changes;
    }
    /* Every 2 ms is fine enough beside 40 ms frames and leaves the X server to the program. */
    sleepMs(2);
  }
  if (pictureMs < 0) printf("picture -1\n");
  if (watchMs <= 0 || pictureMs < 0) return 0;
  const double end = nowMs();
  if (end - lastChange > longest) {
    longest = end - lastChange;
    longestAt = lastChange - t0;
  }
  const double own = end - lastChange - stoppedWithin(lastChange, end);
  if (own > longestLessStops) longestLessStops = own;
  printf("gap %.1f %d %.0f\n", longest, changes, longestAt);
  printf("gap_less_stops %.1f\n", g_stops.watching > 0 ? longestLessStops : -1.0);
  return 0;
}

static int click(int argc, char** argv) {
  if (argc < 4) return 2;
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) return 1;
  int ev, er, maj, min;
  if (!XTestQueryExtension(d, &ev, &er, &maj, &min)) {
    fprintf(stderr, "xprobe: no XTEST\n");
    return 1;
  }
  Window root = DefaultRootWindow(d);
  const int px = atoi(argv[2]), py = atoi(argv[3]);
  const int screenW = DisplayWidth(d, DefaultScreen(d));
  const int screenH = DisplayHeight(d, DefaultScreen(d));
  const int x = clampTo(px - kClickSpot / 2, 0, screenW - kClickSpot);
  const int y = clampTo(py - kClickSpot / 2, 0, screenH - kClickSpot);
  XTestFakeMotionEvent(d, DefaultScreen(d), px, py, CurrentTime);
  XSync(d, False);
  /* Hover effects come and go with the pointer: wait until the picture holds still. */
  Spot before = readSpot(d, root, x, y, kClickSpot, kClickSpot);
  for (double still = nowMs(); nowMs() - still < 400;) {
    sleepMs(20);
    Spot s = readSpot(d, root, x, y, kClickSpot, kClickSpot);
    if (s.hash != before.hash) still = nowMs();
    before = s;
  }
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XSync(d, False);
  const double t0 = nowMs();
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
  while (nowMs() - t0 < 2000) {
    Spot s = readSpot(d, root, x, y, kClickSpot, kClickSpot);
    if (s.ok && s.hash != before.hash) {
      printf("click %.1f\n", nowMs() - t0);
      return 0;
    }
    sleepMs(0.25);
  }
  printf("click none\n");
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "start") == 0) return start(argc, argv);
  if (argc >= 2 && strcmp(argv[1], "click") == 0) return click(argc, argv);
  fprintf(stderr, "usage: xprobe start WATCH_MS PROGRAM [ARGS...] | xprobe click X Y\n");
  return 2;
}
