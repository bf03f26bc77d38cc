#!/usr/bin/env python3
"""Writes the character clips in assets/clips/ (one JSON file per clip).

The clips are data: the game reads the JSON files, and a designer may edit them by hand.
This script is how they were first made: the locomotion cycles are solved with a two-bone
leg so that a foot on the ground stands still while the body moves at the speed the
state is played at (no skating); the gestures are keyed poses. Run it again after changing
a pose here; it overwrites the files it makes and leaves any other clip alone.

Conventions (the humanoid rig of game/art/CharacterRigs): Euler degrees [x, y, z] about z,
then x, then y; front is +z, the character's left is +x. A limb hangs along -y: a negative x
rotation swings it forward, a positive z rotation lifts a left limb outward (negative for a
right one). A positive x rotation of the spine leans it forward; a positive y turns the head
to the character's left.
"""
import json
import math
import os
import sys

HIP_HEIGHT = 0.95
HIP_DROP = 0.02  # thigh joints sit this far below the hips joint
THIGH, SHIN, FOOT_HEIGHT = 0.43, 0.43, 0.07

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "clips")

JOINTS = ["hips", "spine", "head", "upper_arm_l", "lower_arm_l", "hand_l", "upper_arm_r",
          "lower_arm_r", "hand_r", "thigh_l", "shin_l", "foot_l", "thigh_r", "shin_r", "foot_r"]


def smooth(u):
    u = min(max(u, 0.0), 1.0)
    return u * u * (3 - 2 * u)


def leg_ik(forward, ankle_height, hip_y):
    """Thigh and shin x rotations (degrees) that put the ankle `forward` units ahead of the
    hip and `ankle_height` above the ground, with the hip joint at `hip_y`."""
    down = hip_y - ankle_height
    d = min(math.hypot(forward, down), THIGH + SHIN - 1e-4)
    line = math.atan2(forward, down)  # forward angle of the hip-ankle line
    hip_bend = math.acos((THIGH ** 2 + d ** 2 - SHIN ** 2) / (2 * THIGH * d))
    knee = math.pi - math.acos((THIGH ** 2 + SHIN ** 2 - d ** 2) / (2 * THIGH * SHIN))
    thigh = -(line + hip_bend)
    return math.degrees(thigh), math.degrees(knee)


def cycle(name, keys, speed, length, contact, drop, bob, arms, lean=0.0, twist=0.0,
          swing_lift=0.28, carry=False):
    """A locomotion cycle of `length` seconds at `speed` units/s: each foot is on the ground
    for `contact` of the cycle, moving back at exactly the body's speed."""
    stance = speed * contact * length  # ground the body covers while one foot is planted
    times = [i / keys for i in range(keys + 1)]
    tracks = {j: [] for j in JOINTS}
    root = []
    for t in times:
        # Lowest at mid-stance of either foot, highest in the flight between.
        y = -drop - bob * math.cos(2 * math.pi * (2 * t - contact))
        root.append([0.0, y, 0.0])
        hip_y = HIP_HEIGHT - HIP_DROP + y
        for side, phase in (("l", 0.0), ("r", 0.5)):
            p = (t + phase) % 1.0
            if p < contact:
                s = p / contact
                fwd = stance / 2 - stance * s
                h = FOOT_HEIGHT
                foot_pitch = 0.0
            else:
                s = (p - contact) / (1 - contact)
                fwd = -stance / 2 + stance * smooth(s)
                h = FOOT_HEIGHT + swing_lift * math.sin(math.pi * s)
                foot_pitch = 25 * math.sin(math.pi * s)
            thigh, knee = leg_ik(fwd, h, hip_y)
            tracks["thigh_" + side].append([thigh, 0, 0])
            tracks["shin_" + side].append([knee, 0, 0])
            # Keep the sole level on the ground: undo the thigh and shin pitch.
            tracks["foot_" + side].append([-(thigh + knee) + foot_pitch, 0, 0])
        a = math.cos(2 * math.pi * t)  # +1 when the right leg is forward
        if carry:
            for side, out in (("l", 1), ("r", -1)):
                tracks["upper_arm_" + side].append([-40 + 3 * a * out, 0, 8 * out])
                tracks["lower_arm_" + side].append([-28, 0, 0])
                tracks["hand_" + side].append([0, 0, 0])
        else:
            tracks["upper_arm_l"].append([-arms * a, 0, 6])
            tracks["upper_arm_r"].append([arms * a, 0, -6])
            tracks["lower_arm_l"].append([-55 - 20 * max(0.0, a), 0, 0])
            tracks["lower_arm_r"].append([-55 - 20 * max(0.0, -a), 0, 0])
            tracks["hand_l"].append([0, 0, 0])
            tracks["hand_r"].append([0, 0, 0])
        tracks["hips"].append([0, twist * a, 0])
        tracks["spine"].append([lean, -1.6 * twist * a, 0])
        tracks["head"].append([-lean * 0.6, 0.6 * twist * a, 0])
    return name, {"times": times, "joints": tracks, "root": root}


def keyed(name, times, poses, root=None, smooth_keys=True):
    """A gesture from poses at key times; each pose maps joints to [x, y, z] (missing: rest)."""
    used = sorted({j for p in poses for j in p}, key=JOINTS.index)
    tracks = {j: [p.get(j, [0, 0, 0]) for p in poses] for j in used}
    clip = {"times": times, "joints": tracks}
    if root:
        clip["root"] = root
    if smooth_keys:
        clip["smooth"] = True
    return name, clip


def sampled(name, keys, pose_at, root_at=None):
    """A clip sampled from functions of normalised time."""
    times = [i / keys for i in range(keys + 1)]
    poses = [pose_at(t) for t in times]
    used = sorted({j for p in poses for j in p}, key=JOINTS.index)
    clip = {"times": times, "joints": {j: [p.get(j, [0, 0, 0]) for p in poses] for j in used}}
    if root_at:
        clip["root"] = [root_at(t) for t in times]
    return name, clip


# Arms hanging a little away from the body, the rest most poses start from.
REST = {"upper_arm_l": [0, 0, 6], "upper_arm_r": [0, 0, -6], "lower_arm_l": [-8, 0, 0],
        "lower_arm_r": [-8, 0, 0]}


def pose(**joints):
    p = dict(REST)
    for k, v in joints.items():
        p[k] = v
    return p


def wave(t):
    return math.sin(2 * math.pi * t)


def clips():
    out = []
    # --- Locomotion: lengths are those of the states that play them ---------------------
    out.append(cycle("run", 16, speed=5.0, length=0.44, contact=0.28, drop=0.07, bob=0.025,
                     arms=38, lean=10, twist=6))
    out.append(cycle("carry_run", 16, speed=5.0, length=0.44, contact=0.28, drop=0.07, bob=0.02,
                     arms=0, lean=4, twist=2, carry=True))
    out.append(cycle("walk", 16, speed=1.5, length=1.0, contact=0.55, drop=0.09, bob=0.015,
                     arms=18, lean=3, twist=3, swing_lift=0.12))

    # Idle: four seconds of breathing with a glance to each side.
    def idle(t, carry=False):
        breath = wave(2 * t)  # two breaths per pass
        look = 34 * smooth((t - 0.25) / 0.1) - 34 * smooth((t - 0.42) / 0.1) \
            - 28 * smooth((t - 0.62) / 0.1) + 28 * smooth((t - 0.8) / 0.1)
        p = pose(spine=[1.5 * breath, 0, 0], head=[-1.0 * breath, look, 0])
        if carry:
            # The stack stands half a unit ahead from the hips up: the arms hug its lower part.
            p.update({"upper_arm_l": [-40, 0, 8], "upper_arm_r": [-40, 0, -8],
                      "lower_arm_l": [-28, 0, 0], "lower_arm_r": [-28, 0, 0]})
        else:
            p["upper_arm_l"] = [0, 0, 6 + 2 * breath]
            p["upper_arm_r"] = [0, 0, -6 - 2 * breath]
        return p

    out.append(sampled("idle", 32, idle, lambda t: [0, 0.008 * wave(2 * t), 0]))
    out.append(sampled("carry_idle", 32, lambda t: idle(t, True),
                       lambda t: [0, 0.006 * wave(2 * t), 0]))

    # A helper waiting its turn at a palm or a factory: hands on hips, a tapping foot.
    def helper_pause(t):
        tap = max(0.0, wave(3 * t))
        return pose(upper_arm_l=[10, 0, 38], upper_arm_r=[10, 0, -38],
                    lower_arm_l=[-95, 0, 0], lower_arm_r=[-95, 0, 0],
                    head=[8 * tap, 10 * wave(t), 0], shin_r=[0, 0, 0],
                    foot_r=[-18 * tap, 0, 0])
    out.append(sampled("helper_pause", 24, helper_pause))

    # An idle player fidgets: a stretch with the arms up, then a look over the shoulder.
    out.append(keyed("fidget", [0, 0.2, 0.4, 0.55, 0.75, 1], [
        pose(),
        pose(upper_arm_l=[-170, 0, 10], upper_arm_r=[-170, 0, -10], lower_arm_l=[-10, 0, 0],
             lower_arm_r=[-10, 0, 0], spine=[-8, 0, 0], head=[-15, 0, 0]),
        pose(upper_arm_l=[-165, 0, 25], upper_arm_r=[-165, 0, -25], spine=[-10, 0, 0],
             head=[-18, 0, 0]),
        pose(spine=[0, 20, 0], head=[0, 45, 0]),
        pose(spine=[0, 20, 0], head=[0, 50, 0]),
        pose()], [[0, 0, 0], [0, 0.03, 0], [0, 0.03, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0]]))

    # Factory worker, one pass per coconut (1.33 s at speed 1): the coconut flies to the
    # hands in the first 0.3 s, is held at the machine until 1.1 s, pushed in and shrinks
    # away until 1.33 s.
    T = 1.33
    hold = {"upper_arm_l": [-60, 0, 10], "upper_arm_r": [-60, 0, -10],
            "lower_arm_l": [-40, 0, 0], "lower_arm_r": [-40, 0, 0]}
    out.append(keyed("work", [0, 0.12 / T, 0.3 / T, 0.7 / T, 1.05 / T, 1.15 / T, 1.25 / T, 1], [
        pose(spine=[4, 0, 0]),
        pose(upper_arm_l=[-45, 0, 20], upper_arm_r=[-45, 0, -20], spine=[6, 0, 0],
             head=[12, 0, 0]),
        pose(**hold, spine=[8, 0, 0], head=[15, 0, 0]),
        pose(**hold, spine=[10, 0, 0], head=[18, 0, 0]),
        pose(**hold, spine=[12, 0, 0], head=[20, 0, 0]),
        pose(upper_arm_l=[-85, 0, 8], upper_arm_r=[-85, 0, -8], lower_arm_l=[-5, 0, 0],
             lower_arm_r=[-5, 0, 0], spine=[18, 0, 0], head=[15, 0, 0]),
        pose(upper_arm_l=[-40, 0, 10], upper_arm_r=[-40, 0, -10], spine=[8, 0, 0]),
        pose(spine=[4, 0, 0])]))

    # --- The demo's thirteen, one pass each, rest at both ends ---------------------------
    squat = dict(thigh_l=[-80, 0, 0], thigh_r=[-80, 0, 0], shin_l=[110, 0, 0],
                 shin_r=[110, 0, 0], foot_l=[-30, 0, 0], foot_r=[-30, 0, 0])
    reach_down = dict(upper_arm_l=[-60, 0, 5], upper_arm_r=[-60, 0, -5], spine=[45, 0, 0],
                      head=[-10, 0, 0])
    for name, deep in (("Pickup", 1.0), ("PickupFast", 0.6)):
        bend = {k: [v[0] * deep, 0, 0] for k, v in squat.items()}
        down = {k: [v[0] * deep, v[1], v[2]] for k, v in reach_down.items()}
        carry = dict(upper_arm_l=[-50, 0, 8], upper_arm_r=[-50, 0, -8], lower_arm_l=[-60, 0, 0],
                     lower_arm_r=[-60, 0, 0])
        out.append(keyed(name, [0, 0.3, 0.45, 0.75, 1], [
            pose(), pose(**bend, **down), pose(**bend, **down), pose(**carry), pose()],
            [[0, 0, 0], [0, -0.38 * deep, 0], [0, -0.38 * deep, 0], [0, 0, 0], [0, 0, 0]]))
    out.append(keyed("ButtonPress", [0, 0.3, 0.45, 0.6, 1], [
        pose(), pose(upper_arm_r=[-80, 0, 0], lower_arm_r=[-50, 0, 0], head=[10, 0, 0]),
        pose(upper_arm_r=[-88, 0, 0], lower_arm_r=[-2, 0, 0], spine=[6, 0, 0], head=[12, 0, 0]),
        pose(upper_arm_r=[-80, 0, 0], lower_arm_r=[-50, 0, 0], head=[10, 0, 0]), pose()]))
    out.append(keyed("Throw", [0, 0.35, 0.5, 0.62, 1], [
        pose(),
        pose(upper_arm_r=[-150, 0, -40], lower_arm_r=[-80, 0, 0], upper_arm_l=[-60, 0, 10],
             spine=[-10, -35, 0], head=[0, 25, 0], thigh_l=[-30, 0, 0], shin_l=[20, 0, 0]),
        pose(upper_arm_r=[-100, 0, -10], lower_arm_r=[-10, 0, 0], upper_arm_l=[10, 0, 20],
             spine=[20, 25, 0], head=[-10, -15, 0], thigh_l=[-35, 0, 0], shin_l=[30, 0, 0]),
        pose(upper_arm_r=[-40, 0, -5], spine=[25, 30, 0], thigh_l=[-30, 0, 0], shin_l=[30, 0, 0]),
        pose()]))
    up_l, up_r = [-175, 0, 20], [-175, 0, -20]
    out.append(keyed("Win", [0, 0.15, 0.3, 0.45, 0.6, 0.75, 1], [
        pose(), pose(**{k: [v[0] * 0.4, 0, 0] for k, v in squat.items()}),
        pose(upper_arm_l=up_l, upper_arm_r=up_r, head=[-15, 0, 0]),
        pose(upper_arm_l=up_l, upper_arm_r=up_r, lower_arm_l=[-60, 0, 0], lower_arm_r=[-60, 0, 0]),
        pose(upper_arm_l=up_l, upper_arm_r=up_r, head=[-15, 0, 0]),
        pose(upper_arm_l=up_l, upper_arm_r=up_r, lower_arm_l=[-60, 0, 0], lower_arm_r=[-60, 0, 0]),
        pose()], [[0, 0, 0], [0, -0.12, 0], [0, 0.35, 0], [0, 0, 0], [0, 0.3, 0], [0, 0, 0],
                  [0, 0, 0]]))
    slump = dict(spine=[25, 0, 0], head=[35, 0, 0], upper_arm_l=[5, 0, 2], upper_arm_r=[5, 0, -2],
                 lower_arm_l=[0, 0, 0], lower_arm_r=[0, 0, 0], thigh_l=[-12, 0, 0],
                 thigh_r=[-12, 0, 0], shin_l=[20, 0, 0], shin_r=[20, 0, 0], foot_l=[-8, 0, 0],
                 foot_r=[-8, 0, 0])
    out.append(keyed("Lose", [0, 0.25, 0.45, 0.65, 0.8, 1], [
        pose(), pose(**slump), pose(**slump, hips=[0, 8, 0]), pose(**slump, hips=[0, -8, 0]),
        pose(**slump), pose()],
        [[0, 0, 0], [0, -0.05, 0], [0, -0.05, 0], [0, -0.05, 0], [0, -0.05, 0], [0, 0, 0]]))
    kneel = dict(thigh_l=[-5, 0, 0], thigh_r=[-5, 0, 0], shin_l=[90, 0, 0], shin_r=[90, 0, 0],
                 foot_l=[30, 0, 0], foot_r=[30, 0, 0], spine=[20, 0, 0],
                 upper_arm_l=[-140, 0, 35], upper_arm_r=[-140, 0, -35],
                 lower_arm_l=[-120, 0, 0], lower_arm_r=[-120, 0, 0], head=[30, 0, 0])
    out.append(keyed("Lose2", [0, 0.25, 0.4, 0.6, 0.8, 1], [
        pose(), pose(**kneel), pose(**dict(kneel, head=[30, 20, 0])), pose(**dict(kneel, head=[30, -20, 0])),
        pose(**kneel), pose()],
        [[0, 0, 0], [0, -0.42, 0], [0, -0.42, 0], [0, -0.42, 0], [0, -0.42, 0], [0, 0, 0]]))

    def waving(t):
        if t < 0.15 or t > 0.88:
            u = smooth(t / 0.15) if t < 0.15 else smooth((1 - t) / 0.12)
        else:
            u = 1.0
        sway = wave((t - 0.15) / 0.73 * 3) if 0.15 <= t <= 0.88 else 0.0
        return pose(upper_arm_r=[-20 * u, 0, -150 * u - 6 * (1 - u)],
                    lower_arm_r=[-10 * u, 0, (-25 + 30 * sway) * u],
                    head=[-5 * u, 10 * u, -6 * u])
    out.append(sampled("Wave", 32, waving))
    out.append(sampled("Yes", 24, lambda t: pose(
        head=[22 * math.sin(math.pi * 3 * t) * math.sin(math.pi * t), 0, 0])))
    out.append(sampled("No", 24, lambda t: pose(
        head=[0, 30 * math.sin(math.pi * 4 * t) * math.sin(math.pi * t), 0])))
    shrug = dict(upper_arm_l=[-15, 0, 35], upper_arm_r=[-15, 0, -35], lower_arm_l=[-80, -40, 0],
                 lower_arm_r=[-80, 40, 0], head=[0, 0, 14], spine=[-3, 0, 0])
    out.append(keyed("Shrug", [0, 0.3, 0.7, 1], [pose(), pose(**shrug), pose(**shrug), pose()],
                     [[0, 0, 0], [0, 0.02, 0], [0, 0.02, 0], [0, 0, 0]]))

    def talk(t):
        a, b = wave(2 * t), wave(3 * t + 0.25)
        env = math.sin(math.pi * t)
        return pose(upper_arm_l=[(-30 - 15 * a) * env, 0, 6 + 15 * env],
                    upper_arm_r=[(-30 - 15 * b) * env, 0, -6 - 15 * env],
                    lower_arm_l=[-8 - 60 * env, 0, 0], lower_arm_r=[-8 - 70 * env, 0, 0],
                    head=[6 * wave(4 * t) * env, 15 * wave(t) * env, 0],
                    spine=[0, 6 * wave(1.5 * t) * env, 0])
    out.append(sampled("Conversation", 48, talk))

    def dance(t):
        s = wave(4 * t)
        env = smooth(t / 0.08) * smooth((1 - t) / 0.08)
        up = max(0.0, s)
        down = max(0.0, -s)
        return pose(hips=[0, 20 * s * env, 8 * s * env], spine=[0, -15 * s * env, -10 * s * env],
                    upper_arm_l=[-160 * up * env, 0, 6 + 30 * env], upper_arm_r=[-160 * down * env, 0, -6 - 30 * env],
                    lower_arm_l=[-40 * env, 0, 0], lower_arm_r=[-40 * env, 0, 0],
                    thigh_l=[-20 * down * env, 0, 0], shin_l=[40 * down * env, 0, 0],
                    thigh_r=[-20 * up * env, 0, 0], shin_r=[40 * up * env, 0, 0],
                    head=[0, 20 * s * env, 0])
    out.append(sampled("Dance", 64, dance,
                       lambda t: [0, -0.04 * abs(wave(4 * t)) * smooth(t / 0.08) * smooth((1 - t) / 0.08), 0]))

    # Jump (Space in the demo): crouch, push off, tuck, land.
    crouch = {k: [v[0] * 0.45, 0, 0] for k, v in squat.items()}
    tuck = dict(thigh_l=[-50, 0, 0], thigh_r=[-50, 0, 0], shin_l=[70, 0, 0], shin_r=[70, 0, 0],
                upper_arm_l=[-160, 0, 25], upper_arm_r=[-160, 0, -25])
    out.append(keyed("jump", [0, 0.15, 0.3, 0.55, 0.8, 0.9, 1], [
        pose(), pose(**crouch, upper_arm_l=[30, 0, 10], upper_arm_r=[30, 0, -10]),
        pose(upper_arm_l=[-170, 0, 20], upper_arm_r=[-170, 0, -20]), pose(**tuck), pose(),
        pose(**crouch), pose()],
        [[0, 0, 0], [0, -0.15, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, -0.15, 0], [0, 0, 0]]))
    return out


def rounded(value, digits=2):
    if isinstance(value, float):
        r = round(value, digits)
        return 0 if r == 0 else (int(r) if r == int(r) else r)
    if isinstance(value, list):
        return [rounded(v, digits) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v, 4 if k == "times" else 3 if k == "root" else digits)
                for k, v in value.items()}
    return value


def write(name, clip):
    data = {"rig": "humanoid"}
    data.update(rounded(clip))
    # One key list per line keeps the files readable and their diffs small.
    lines = ["{", '  "rig": "humanoid",']
    if data.get("smooth"):
        lines.append('  "smooth": true,')
    lines.append('  "times": ' + json.dumps(data["times"]) + ",")
    lines.append('  "joints": {')
    joints = list(data["joints"].items())
    for i, (joint, track) in enumerate(joints):
        comma = "," if i + 1 < len(joints) else ""
        lines.append("    " + json.dumps(joint) + ": " + json.dumps(track) + comma)
    lines.append("  }" + ("," if "root" in data else ""))
    if "root" in data:
        lines.append('  "root": ' + json.dumps(data["root"]))
    lines.append("}")
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, clip in clips():
        write(name, clip)
    print("wrote", len(clips()), "clips to", os.path.normpath(OUT), file=sys.stderr)


if __name__ == "__main__":
    main()
