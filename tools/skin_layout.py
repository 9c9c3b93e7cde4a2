"""Reads the control rectangles of a panel of the embedded skin, so the artwork and its preview
follow the skin instead of repeating its coordinates."""

import os
import xml.etree.ElementTree as ElementTree

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIN_PATH = os.path.join(REPOSITORY, "resources", "Corvane.xml")

# The framework's attached label above a control: 1 + 1 pixel border, 6 pixels of air and the
# rounded font height of 15 + 0.5.
TOP_LABEL_HEIGHT = 24

# Types that attach a label above or to the left of themselves.
LABEL_POSITION_DEFAULTS = { "CustomSlider": "Top", "RockerSwitch": "Top", "ComboBox": "Top", "CustomComboBox": "" }


class Control:
    def __init__(self, element):
        self.id = element.get("ID", "")
        self.type = element.get("Type", "")
        self.label = element.get("Label", "")
        self.labelColour = element.get("LabelColor", "0xFFFFFFFF")
        self.x = int(element.get("PosX", "0"))
        self.y = int(element.get("PosY", "0"))
        self.width = int(element.get("Width", "0"))
        self.height = int(element.get("Height", "0"))
        typeElement = element.find(self.type)
        self.attributes = dict(typeElement.attrib) if typeElement is not None else {}
        self.text = " ".join("".join(element.itertext()).split())
        self.restricted = element.find("Restriction") is not None

    @property
    def rectangle(self):
        return (self.x, self.y, self.x + self.width, self.y + self.height)

    def labelPosition(self):
        """'Top', 'Left' or None, following the attachment rules of the skin builder."""
        if self.type not in LABEL_POSITION_DEFAULTS:
            return None
        if self.type in ("CustomComboBox", "RockerSwitch") and self.label == "":
            return None
        word = self.attributes.get("LabelPosition", LABEL_POSITION_DEFAULTS[self.type])
        return "Top" if word == "Top" else "Left"


def readPanel(name):
    root = ElementTree.parse(SKIN_PATH).getroot()
    for panel in root.find("MainWindow").findall("Panel"):
        if panel.get("Name") == name:
            return [Control(element) for element in panel.findall("Parameter")]
    raise KeyError(name)


def attachedLabelRectangle(control, textWidth):
    """Where the framework puts the attached label; textWidth measures a text at 15 pixels."""
    position = control.labelPosition()
    if position == "Top":
        return (control.x, control.y - TOP_LABEL_HEIGHT, control.x + control.width, control.y)
    if position == "Left":
        width = min(textWidth(control.label) + 10, control.x)
        return (control.x - width, control.y, control.x, control.y + control.height)
    return None
