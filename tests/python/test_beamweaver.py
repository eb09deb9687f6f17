"""The Python module's own behaviour: conversions both ways, errors, zero-copy views and their lifetime,
and the arrays and files against the program's output on the examples."""

import gc
import json
import os
import pathlib
import subprocess

import numpy as np
import pytest

import beamweaver as bw

SOURCE = pathlib.Path(os.environ.get("BW_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
PROGRAM = os.environ.get("BW_PROGRAM", str(SOURCE / "build" / "bin" / "beamweaver"))
EXAMPLES = sorted((SOURCE / "examples").glob("*.json"))

CLASS_TYPES = [t for t in vars(bw).values() if isinstance(t, type) and issubclass(t, bw.Object) and t is not bw.Object]


# Example jobs name their files relative to the repository's root, so both the program and the module run
# there.
def run_program(job, *options):
    return subprocess.run([PROGRAM, "render", str(job), *options], check=True, capture_output=True, text=True,
                          cwd=SOURCE)


def readable_values(obj):
    values = {}
    for name in dir(obj):
        if not name[0].isupper():
            continue
        try:
            value = getattr(obj, name)
        except AttributeError:
            continue
        if not callable(value):
            values[name] = value
    return values


def test_the_module_has_a_type_for_every_class_of_the_table():
    names = {t.__name__ for t in CLASS_TYPES}
    assert {"PatternLine", "PatternRectangle", "ExclusionZone", "ShapeCircle", "RasterScan", "PatternWobble",
            "BeamweaverCollection", "PatternSpotList2"} <= names
    assert len(names) >= 28


@pytest.mark.parametrize("cls", CLASS_TYPES, ids=lambda t: t.__name__)
def test_every_class_reads_back_what_it_is_set_to_and_renders(cls):
    obj = cls()
    assert obj.class_name == cls.__name__ and isinstance(obj, bw.Object)
    assert cls.__name__ in cls.__doc__
    values = readable_values(obj)
    for name, value in values.items():
        if isinstance(value, bw.Object) or value is None:
            continue
        try:
            setattr(obj, name, value)
        except AttributeError:  # read-only
            continue
        except bw.InvalidArgumentError:  # a default no setter takes, such as an item's unset dwell of 0
            continue
        assert getattr(obj, name) == value, name
    assert set(values) <= set(dir(obj))
    if "Render" in dir(obj):
        try:
            scan = obj.render()
        except bw.Error as error:  # a default that does not validate says why
            assert str(error) and error.hresult is not None
        else:
            assert len(scan.points()) == scan.summary()["point_count"]


# (class, member, value given, value read back)
CONVERSIONS = [
    ("PatternLine", "Begin", (0.25, 0.75), (0.25, 0.75)),
    ("PatternLine", "End", [0.5, 0.125], (0.5, 0.125)),
    ("PatternLine", "Pitch", np.float64(0.002), 0.002),
    ("PatternLine", "EnableGatePulse", True, True),
    ("PatternLine", "TransformationMatrix", (1, 0, 0.5, 0, 1, 0), (1.0, 0.0, 0.5, 0.0, 1.0, 0.0)),
    ("PatternLine", "ScanDirection", "ScanDirection_Reverse", 1),
    ("ScanStrategyRectangular", "ScanType", np.int64(1), 1),
    ("ScanStrategyRectangular", "ScanType", "ScanType_Serpentine", bw.ScanType_Serpentine),
    ("PatternRectangle", "Rectangle", (0.1, 0.2, 0.3, 0.4), (0.1, 0.2, 0.3, 0.4)),
    ("PatternRectangle", "ScanStrategy", {"PitchX": 0.05, "ScanType": "ScanType_Serpentine"}, None),
]


@pytest.mark.parametrize("class_name, member, given, expected", CONVERSIONS)
def test_values_convert_as_job_values_and_geometry_reads_back_as_tuples(class_name, member, given, expected):
    obj = bw.create(class_name)
    setattr(obj, member, given)
    value = getattr(obj, member)
    if expected is None:  # a nested object: its members were set on the property's current value
        assert (value.PitchX, value.ScanType) == (0.05, 1)
    else:
        assert value == expected and type(value) is type(expected)


def test_keywords_set_members_in_order_call_methods_and_take_library_objects():
    shape = bw.ShapeCircle(Center=(0.5, 0.5), OuterRadius=0.25)
    zone = bw.ExclusionZone(AddShape=[shape])
    polygon = bw.create("Beamweaver.PatternPolygon", AddPoint=[(0.2, 0.2), (0.8, 0.2), (0.5, 0.8)])
    spots = bw.PatternSpotList2(AddItem=[((0.2, 0.3), 1e-6), ((0.4, 0.5), 2e-6)])
    spots.AddItem((0.6, 0.7), 3e-6)
    assert isinstance(polygon, bw.PatternPolygon) and spots.render().summary()["sub_pattern_count"] == 3
    rectangle = bw.PatternRectangle(Rectangle=(0.2, 0.2, 0.8, 0.8))
    before = rectangle.render().summary()["point_count"]
    rectangle.SetExclusionZone(zone)
    assert rectangle.render().summary()["point_count"] < before
    clone = rectangle.Clone()
    assert isinstance(clone, bw.PatternRectangle) and clone.Rectangle == (0.2, 0.2, 0.8, 0.8)


def test_an_axis_the_pattern_owns_is_changed_in_place():
    wobble = bw.PatternWobble()
    wobble.X.Amplitude = 0.25  # the property hands out the pattern's own axis
    assert wobble.X.Amplitude == 0.25
    wobble = bw.PatternWobble(Y={"Amplitude": 0.125})
    assert wobble.Y.Amplitude == 0.125


SELF_NESTED = []
SELF_NESTED.append(SELF_NESTED)

# (what to do, error type, message, hresult, path)
ERRORS = [
    (lambda: bw.PatternLine(Begin=(2.0, 0.5)), bw.InvalidArgumentError, "Begin values not correct", 0x80070057,
     "Begin"),
    (lambda: bw.PatternLine(RenderingProperties={"PatternAlignmentsX": {"Range": (5, 1)}}),
     bw.InvalidArgumentError, "Range values not correct", 0x80070057, "RenderingProperties.PatternAlignmentsX.Range"),
    (lambda: setattr(bw.PatternLine(), "Pitch", "fine"), bw.InvalidArgumentError,
     "value of the wrong type, expected a number", 0x80020005, "Pitch"),
    (lambda: setattr(bw.ScanStrategyRectangular(), "ScanType", 2**40), bw.InvalidArgumentError,
     "value out of range", 0x8002000A, "ScanType"),
    (lambda: setattr(bw.ScanStrategyRectangular(), "ScanType", 2**70), bw.InvalidArgumentError,
     "integer out of range", None, "ScanType"),
    (lambda: setattr(bw.ScanStrategyRectangular(), "ScanType", "Serpentine"), bw.InvalidArgumentError,
     "\"Serpentine\" is not the name of an enumerator", None, "ScanType"),
    (lambda: bw.PatternLine(pitch=1e-3, Pitch=2e-3), bw.InvalidArgumentError,
     "the key \"Pitch\" appears twice (as \"pitch\"; case does not matter)", None, "PatternLine"),
    (lambda: bw.PatternLine(Begin=SELF_NESTED), bw.InvalidArgumentError,
     "lists, tuples and dicts nested deeper than 64 levels", None, "Begin" + "[0]" * 63),
    (lambda: bw.PatternLine(Begin=[bw.ShapeCircle(), 0.5]), bw.InvalidArgumentError,
     "an object of the library is passed on its own, not inside a list, tuple or dict", None, "Begin[0]"),
    (lambda: bw.create("PatternNothing"), bw.InvalidArgumentError, "unknown class \"PatternNothing\"", None, "class"),
    (lambda: bw.BeamweaverCollection().render(), bw.InvalidArgumentError,
     "MinDwellTime and MaxDwellTime out of range.", 0x80070057, "Render"),
    (lambda: bw.RasterScan().render().write_points("/"), bw.InvalidArgumentError,
     "write_points /: it names a directory", None, ""),
]


@pytest.mark.parametrize("action, error, message, hresult, path", ERRORS)
def test_refusals_raise_the_library_text_and_code(action, error, message, hresult, path):
    with pytest.raises(error) as raised:
        action()
    assert isinstance(raised.value, bw.Error)
    assert isinstance(raised.value, ValueError if error is bw.InvalidArgumentError else RuntimeError)
    assert (str(raised.value), raised.value.hresult, raised.value.path) == (message, hresult, path)


def test_a_refused_value_leaves_the_object_as_it_was():
    line = bw.PatternLine(Begin=(0.25, 0.5))
    with pytest.raises(bw.InvalidArgumentError):
        line.Begin = (0.5, 7.0)
    assert line.Begin == (0.25, 0.5)


@pytest.mark.parametrize("action, error", [
    (lambda: bw.PatternLine().NoSuchMember, AttributeError),
    (lambda: setattr(bw.PatternLine(), "NoSuchMember", 1), AttributeError),
    (lambda: setattr(bw.PatternLine(), "Clone", 1), AttributeError),
    (lambda: bw.PatternLine().Accept(), TypeError),
    (lambda: bw.ShapeCircle().render(), AttributeError),
])
def test_python_level_mistakes_raise_the_usual_python_errors(action, error):
    with pytest.raises(error):
        action()


def rectangle_scan():
    return bw.PatternRectangle(Rectangle=(0.1, 0.1, 0.9, 0.6), ScanStrategy={"PitchX": 0.01, "PitchY": 0.02}).render()


def test_sub_pattern_views_share_the_point_list_and_outlive_pattern_and_scan():
    pattern = bw.RasterScan(ImageSize=(16, 8))
    scan = pattern.render()
    records = [sub.points for sub in scan.sub_patterns]
    buffer = memoryview(scan.sub_patterns[1])
    assert buffer.readonly and buffer.nbytes == 8 * len(records[1])
    again = scan.sub_patterns[1].points
    assert np.shares_memory(records[1], again)  # both view the list's own records: nothing was copied
    expected = scan.points()
    del pattern, scan, again
    gc.collect()
    rows = np.concatenate(records)
    assert records[0].dtype.itemsize == 8 and not records[0].flags.writeable
    assert np.array_equal(rows["dwell"], expected["dwell"]) and np.array_equal(rows["flags"], expected["flags"])
    with pytest.raises(ValueError):
        records[0]["x"][0] = 1


def test_points_add_the_offsets_and_name_each_rows_sub_pattern():
    scan = bw.RasterScan(ImageSize=(16, 8), LineIntegrate=3).render()
    points = scan.points()
    start = 0
    for index, sub in enumerate(scan.sub_patterns):
        rows = points[start:start + len(sub)]
        start += len(sub)
        assert np.array_equal(rows["x"], sub.points["x"] + sub.offset_x)
        assert np.array_equal(rows["y"], sub.points["y"] + sub.offset_y)
        assert set(rows["sub"]) <= {index} and set(rows["repeat"]) <= {sub.repeat_count}
    assert start == len(points) == scan.summary()["point_count"]


def test_pooled_point_arrays_never_share_memory_and_leave_no_stale_bytes():
    # 256 x 128 = 32768 rows of 16 bytes: 512 KiB, large enough for the point pool to keep its block
    scan = bw.RasterScan(ImageSize=(256, 128)).render()
    first, second = scan.points(), scan.points()
    assert not np.shares_memory(first, second) and np.array_equal(first, second)
    del first
    gc.collect()
    reused = scan.points()
    assert np.array_equal(reused, second)
    padding = np.frombuffer(reused.tobytes(), dtype=np.uint8).reshape(-1, 16)[:, 7]
    assert not padding.any()


@pytest.mark.parametrize("job", EXAMPLES, ids=lambda p: p.stem)
def test_points_and_summary_match_the_program_row_for_row(job, tmp_path, monkeypatch):
    monkeypatch.chdir(SOURCE)
    csv = tmp_path / "points.csv"
    report = json.loads(run_program(job, "--json", "--points", str(csv)).stdout)
    scan = bw.load_job(job).render()
    table = np.loadtxt(csv, delimiter=",", skiprows=1, dtype=np.int64, ndmin=2)
    points = scan.points()
    assert len(points) == len(table)
    for column, name in enumerate(["sub", "repeat", "x", "y", "dwell", "flags"]):
        assert np.array_equal(points[name], table[:, column]), name
    summary = scan.summary()
    del summary["render_seconds"], report["render_seconds"]
    assert summary == report


@pytest.mark.parametrize("method, option", [
    ("write_points", "--points"), ("write_stream", "--stream"), ("write_preview", "--preview")])
def test_written_files_are_the_programs_files(method, option, tmp_path):
    job = SOURCE / "examples" / "rectangle_exclusion_circle.json"
    run_program(job, option, str(tmp_path / "program"))
    getattr(bw.load_job(job).render(), method)(tmp_path / "module")
    assert (tmp_path / "module").read_bytes() == (tmp_path / "program").read_bytes()


def test_a_job_dict_builds_what_the_job_file_builds():
    path = SOURCE / "examples" / "collection_exclusion.json"
    from_file = bw.load_job(path).render().points()
    from_dict = bw.load_job(json.loads(path.read_text())).render().points()
    assert np.array_equal(from_file, from_dict)


def test_the_preview_is_the_dose_picture_of_the_field():
    preview = rectangle_scan().preview()
    # The default field 16384..49152 is square: 1024 x 1024 pixels, 32 DAC each. The rectangle covers
    # DAC 19660..45875 across (pixels 3276 / 32 = 102 to 29491 / 32 = 921) and 19660..36044 down (102 to
    # 19660 / 32 = 614); nothing outside it is exposed.
    assert preview.shape == (1024, 1024, 3) and preview.dtype == np.uint8
    rows, columns = np.nonzero(preview.any(axis=2))
    assert 102 <= columns.min() and columns.max() <= 921 and 102 <= rows.min() and rows.max() <= 614
    assert len(rows) > 2000  # every one of the 2109 points lights a pixel of its own but a few
