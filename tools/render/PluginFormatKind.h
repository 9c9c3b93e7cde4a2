#pragma once

/** The plug-in builds the render tool can load; each is found and hosted differently. */
enum class PluginFormatKind
{
    vst3,
    vst2,
    lv2
};
