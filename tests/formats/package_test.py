#!/usr/bin/python3
"""The Linux package as a user meets it: unpacked into an empty folder it is one folder holding
what its readme lists, and no more; the makesettings it ships runs there on its own (no
sanitizer runtime, nothing of the build's), and every makesettings command the readme shows
runs as written, in its order, writing the files it names and printing what it set.
  package_test.py TARBALL VERSION WORK"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile

TARBALL, VERSION, WORK = sys.argv[1:4]


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    with tarfile.open(TARBALL) as tar:
        tar.extractall(WORK)
    faults = []
    top = os.listdir(WORK)
    folder = "velplugins-%s-linux-x86_64" % VERSION
    if top != [folder]:
        print("package: unpacks to %s, expected the one folder %s" % (top, folder))
        return 1
    here = os.path.join(WORK, folder)
    readme = open(os.path.join(here, "readme.txt")).read()
    listed = re.search(r"^What is in this folder\n((?:  .*\n)+)", readme, re.M)
    names = sorted(re.findall(r"^  (\S+?)/?\s", listed.group(1), re.M)) if listed else []
    if names != sorted(os.listdir(here)):
        faults.append("the readme lists %s, the folder holds %s" % (names, sorted(os.listdir(here))))
    program = os.path.join(here, "makesettings")
    if not os.access(program, os.X_OK):
        faults.append("makesettings is not a program")
    elif re.search(rb"__(asan|ubsan|tsan)_", open(program, "rb").read()):
        faults.append("makesettings carries a sanitizer runtime")
    # What a user copies in from the Windows plug-ins' folder.
    subprocess.run([program, "velmora.ini", "type=combine", "tap1=0.8,250,0.4"], cwd=here, check=True)
    commands = re.findall(r"^\s+(\./makesettings .*)$", readme, re.M)
    if len(commands) < 2:
        faults.append("the readme shows no makesettings commands")
    env = {"PATH": "/usr/bin:/bin", "LANG": "C"}  # a user's plain shell: nothing of the build
    printed = ""
    for command in commands:
        done = subprocess.run(shlex.split(command), cwd=here, env=env, capture_output=True, text=True)
        print("package: %s -> %d" % (command, done.returncode))
        if done.returncode != 0:
            faults.append("%s failed: %s" % (command, done.stderr.strip()))
        printed += done.stdout
    for line in ("type=1", "tap1vol=80", "tap1delay=250", "type=2", "tap1delay=100", "tap2on=0"):
        if line not in printed.split():
            faults.append("the readme's commands did not print %s" % line)
    for name in re.findall(r"\./makesettings (\S+\.(?:mora|brin)) ", readme):
        if not os.path.isfile(os.path.join(here, name)):
            faults.append("%s was not written" % name)
    for fault in faults:
        print("package: " + fault)
    if not faults:
        print("package: %s unpacks as its readme says and its makesettings runs every command shown" % folder)
    return 1 if faults else 0


sys.exit(main())
