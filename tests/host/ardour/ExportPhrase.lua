-- Run by ardour7-lua: a new session at the given rate, one MIDI track with the plug-in as its
-- instrument (added as the editor's "Add Track" does, strict I/O on), the test phrase in front of
-- it, the session range exported through the given export preset, and the session saved.
-- Arguments: plug-in type (LV2, VST3, LXVST), plug-in name, session folder, export folder,
-- export name, length in samples, sample rate, export preset ID, name of the phrase script.

local pluginType, pluginName, sessionFolder, exportFolder, exportName, lengthText, rateText, presetId, phraseName =
	arg[1], arg[2], arg[3], arg[4], arg[5], arg[6], arg[7], arg[8], arg[9]

local exportSettleCycles = 4
-- What the test's wrapper looks for: Ardour got this far.
local exportFinished, sessionSaved = "export finished", "session saved"

local function check (condition, message)
	if not condition then error ("FAILED: " .. message) end
end

local function describeStreams (insert)
	return string.format ("%d audio + %d MIDI in, %d audio out",
		insert:input_streams ():n_audio (), insert:input_streams ():n_midi (), insert:output_streams ():n_audio ())
end

check (create_session (sessionFolder, "phrase", tonumber (rateText)), "Ardour could not create a session")

local function exportPhrase ()
	local instrument = ARDOUR.LuaAPI.new_plugin_info (pluginName, ARDOUR.PluginType[pluginType])
	check (not instrument:isnil (), "Ardour does not list the " .. pluginType .. " plug-in " .. pluginName)
	print (pluginType .. " category: " .. instrument.category)

	local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
		ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, instrument, nil, nil, 1, pluginName,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	check (tracks:size () == 1, "Ardour could not add the MIDI track")
	local track = tracks:front ()

	local phrase = ARDOUR.LuaAPI.new_luaproc (Session, phraseName)
	check (not phrase:isnil (), "the test phrase script is not installed")
	check (track:add_processor_by_index (phrase, 0, nil, true) == 0, "Ardour refused the test phrase")

	local insert = track:nth_plugin (1):to_insert ()
	check (not insert:isnil (), "the track has no instrument")
	print (pluginType .. " configured as: " .. describeStreams (insert))
	print ("block size: " .. Session:get_block_size ())

	local export = Session:simple_export ()
	export:set_name (exportName)
	export:set_folder (exportFolder)
	export:set_range (0, tonumber (lengthText))
	check (export:set_preset (presetId), "Ardour has no export preset " .. presetId)
	check (export:run_export (), "the export did not finish")
	-- The export returns while the process thread may still read through its channels one last
	-- cycle; Ardour frees them once the script lets go of the export, so let a few cycles pass.
	ARDOUR.LuaAPI.wait_for_process_callback (exportSettleCycles, 1000)
	print (exportFinished)

	-- Saving asks the plug-in for its state, as every user's session does.
	check (Session:save_state ("", false, false, false, false, false) == 0, "Ardour could not save the session")
	print (sessionSaved)
end

local succeeded, failure = pcall (exportPhrase)

-- The track and plug-in objects the script touched must go before the session: left to the end
-- of the interpreter, Ardour would destroy them after the session they point into.
collectgarbage ()
close_session ()

if not succeeded then error (failure, 0) end
