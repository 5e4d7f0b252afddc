#!/usr/bin/env python3
"""scripts/check-layers on small trees: each case writes a few ui/ or
platform/user sources, compiles them where a build folder keeps them
(BUILD/ui/CMakeFiles/t.dir/<folder>/<file>.cpp.o) and runs the check.
   check_layers_test.py CHECK_LAYERS CXX"""
import os
import subprocess
import sys
import tempfile

CHECK, CXX = sys.argv[1], sys.argv[2]

# An inline function that two folders both use: defined weak in each object.
SHARED = "inline int Shared(int x) { return x * 3 + 1; }\n"
# A template that one folder instantiates (weak there) and another uses.
TWICE = "template <class T> T Twice(T x) { return x * 2; }\n"

# name, sources {path: text}, sources left out of the build, objects whose
# source is gone {path: text}, whether --objects is given, whether it passes,
# texts the failure names.
CASES = [
    ("a call down the order passes",
     {"ui/printer/low.cpp": "int Low() { return 1; }\n",
      "ui/sheet/high.cpp": "int Low();\nint High() { return Low() + 1; }\n"},
     {}, True, True, []),
    ("a call up the order fails, naming the file and the symbol",
     {"ui/printer/low.cpp": "int High();\nint Low() { return High() + 1; }\n",
      "ui/sheet/high.cpp": "int High() { return 1; }\n"},
     {}, True, False,
     ["ui/printer/low.cpp uses High(), defined in ui/sheet/high.cpp"]),
    ("without --objects only the includes count",
     {"ui/printer/low.cpp": "int High();\nint Low() { return High() + 1; }\n",
      "ui/sheet/high.cpp": "int High() { return 1; }\n"},
     {}, False, True, []),
    ("a call to another folder of the same layer fails",
     {"ui/pages/shared/page.cpp": "int Mark(int);\nint Page() { return Mark(2); }\n",
      "ui/watermark/mark.cpp": "int Mark(int x) { return x; }\n"},
     {}, True, False,
     ["ui/pages/shared/page.cpp uses Mark(int), defined in ui/watermark/mark.cpp"]),
    ("a variable of a folder above fails like a call",
     {"ui/caps/caps.cpp": "extern int g_level;\nint Caps() { return g_level; }\n",
      "ui/dll/entry.cpp": "int g_level = 4;\n"},
     {}, True, False, ["ui/caps/caps.cpp uses g_level, defined in ui/dll/entry.cpp"]),
    ("an exported C function of a folder above fails",
     {"ui/pages/setup/page.cpp": 'extern "C" long Commit(void*);\nlong Page() { return Commit(0); }\n',
      "ui/sheet/commit.cpp": 'extern "C" long Commit(void*) { return 1; }\n'},
     {}, True, False, ["ui/pages/setup/page.cpp uses Commit, defined in ui/sheet/commit.cpp"]),
    ("inline functions both folders define are no call across",
     {"ui/printer/low.cpp": SHARED + "int Low(int x) { return Shared(x); }\n",
      "ui/sheet/high.cpp": SHARED + "int High(int x) { return Shared(x) + 1; }\n"},
     {}, True, True, []),
    ("a template instantiated only in a folder above is no call across",
     {"ui/printer/low.cpp": TWICE + "extern template int Twice<int>(int);\n"
                            "int Low() { return Twice(3); }\n",
      "ui/sheet/high.cpp": TWICE + "template int Twice<int>(int);\n"},
     {}, True, True, []),
    ("an object whose source is gone is left out",
     {"ui/printer/low.cpp": "int High();\nint Low() { return High() + 1; }\n"},
     {"ui/sheet/high.cpp": "int High() { return 1; }\n"}, True, True, []),
    ("a platform/user call up its order fails",
     {"platform/user/wm/window.cpp": "int Click();\nint Window() { return Click(); }\n",
      "platform/user/controls/button.cpp": "int Click() { return 1; }\n"},
     {}, True, False,
     ["platform/user/wm/window.cpp uses Click(), defined in platform/user/controls/button.cpp"]),
    ("a platform/user include up its order fails",
     {"platform/user/controls/button.h": "#pragma once\n",
      "platform/user/wm/window.cpp": '#include "platform/user/controls/button.h"\nint W() { return 1; }\n'},
     {}, False, False,
     ["platform/user/wm/window.cpp:1 includes platform/user/controls/button.h, a platform/user layer above its own"]),
    ("a call from a page to another page's folder fails",
     {"ui/pages/job/job.cpp": "int Setup();\nint Job() { return Setup(); }\n",
      "ui/pages/setup/setup.cpp": "int Setup() { return 1; }\n"},
     {}, True, False,
     ["ui/pages/job/job.cpp uses Setup(), defined in ui/pages/setup/setup.cpp"]),
    ("a folder with no place in the order fails, whatever it includes",
     {"ui/printer/low.cpp": "int Low() { return 1; }\n",
      "ui/newpart/part.cpp": '#include "platform/win/types.h"\nint Part() { return 2; }\n'},
     {}, False, False, ["ui/newpart has no place in the ui order"]),
]


# The top-level folders that the include check reads, and one include in them.
TOP = ["platform", "jbig", "colour", "enhance", "model", "render", "ui", "service", "outside",
       "tools", "tests", "bench", "fuzz"]
BASE = {"platform/win/types.h": "#pragma once\n", "platform/win/base.cpp":
        '#include "platform/win/types.h"\n'}


def write(root, path, text):
    src = os.path.join(root, path)
    os.makedirs(os.path.dirname(src), exist_ok=True)
    with open(src, "w") as f:
        f.write(text)
    return src


def compile_into(build, root, path, text):
    src = write(root, path, text)
    if not path.endswith(".cpp"):
        return
    prefix = next(p for p in ("platform/user", "platform", "ui") if path.startswith(p + "/"))
    obj = os.path.join(build, prefix, "CMakeFiles", "t.dir", path.removeprefix(prefix + "/") + ".o")
    os.makedirs(os.path.dirname(obj), exist_ok=True)
    subprocess.run([CXX, "-std=c++20", "-O1", "-I", root, "-c", src, "-o", obj], check=True)


def run_case(name, sources, gone, objects, passes, names):
    with tempfile.TemporaryDirectory() as tmp:
        root, build = os.path.join(tmp, "root"), os.path.join(tmp, "build")
        os.makedirs(build)
        for top in TOP:
            os.makedirs(os.path.join(root, top), exist_ok=True)
        for path, text in BASE.items():
            write(root, path, text)
        for path, text in {**sources, **gone}.items():
            compile_into(build, root, path, text)
        for path in gone:
            os.remove(os.path.join(root, path))
        args = [CHECK, root] + (["--objects", build] if objects else [])
        result = subprocess.run(args, capture_output=True, text=True)
        problems = []
        if (result.returncode == 0) != passes:
            problems.append(f"exit {result.returncode}, expected {'0' if passes else 'a failure'}")
        for n in names:
            if n not in result.stderr:
                problems.append(f"no {n!r} in the output")
        if problems:
            print(f"FAIL {name}: {'; '.join(problems)}\n{result.stderr}")
            return False
        print(f"ok   {name}")
        return True


ok = all([run_case(*case) for case in CASES])
sys.exit(0 if ok else 1)
