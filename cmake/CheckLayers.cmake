# The layers of the code, lowest first:
#
#   platform < config < astro < chart < texts < db
#            < analysis, forecast, rectify, exchange < app, cli, pairview
#
# A source file may include the headers of its own folder, of the folders of
# its own layer and of every layer below; never of a layer above, and below
# the programs never a Qt header. The programs
# (app, cli, pairview) do not include one another. testing/ is test support:
# only tests and test fixtures include it. tools/ and bench/ may include
# everything below the programs, and the program tables listed in
# KELM_LAYER_PROGRAM_TABLES (the glyph tool draws from the wheel's symbol
# table).
#
# Run as a script (cmake -DKELM_SOURCE_DIR=... -P CheckLayers.cmake) by the
# build before the core is compiled, and once when the project is configured,
# so an include that runs upwards fails both.

cmake_minimum_required(VERSION 3.25)  # policies of the project, also in script mode

set(KELM_LAYER_RANK_platform 0)
set(KELM_LAYER_RANK_config 1)
set(KELM_LAYER_RANK_astro 2)
set(KELM_LAYER_RANK_chart 3)
set(KELM_LAYER_RANK_texts 4)
set(KELM_LAYER_RANK_db 5)
set(KELM_LAYER_RANK_analysis 6)
set(KELM_LAYER_RANK_forecast 6)
set(KELM_LAYER_RANK_rectify 6)
set(KELM_LAYER_RANK_exchange 6)
set(KELM_LAYER_RANK_app 7)
set(KELM_LAYER_RANK_cli 7)
set(KELM_LAYER_RANK_pairview 7)
set(KELM_PROGRAM_RANK 7)
# Folders outside the layers that may use everything below the programs.
set(KELM_LAYER_FREE_FOLDERS tools bench testing)
set(KELM_LAYER_PROGRAM_TABLES app/wheel/symbol_font_table.h)

# The rank of a top-level folder, or -1 for a folder outside the layers.
function(_kelm_layer_rank folder out_var)
  if(DEFINED KELM_LAYER_RANK_${folder})
    set(${out_var} ${KELM_LAYER_RANK_${folder}} PARENT_SCOPE)
  else()
    set(${out_var} -1 PARENT_SCOPE)
  endif()
endfunction()

# Every source file of the layered and layer-free folders.
function(kelm_layered_sources source_dir out_var)
  set(files "")
  foreach(folder platform config astro chart texts db analysis forecast rectify exchange
                 app cli pairview ${KELM_LAYER_FREE_FOLDERS})
    if(IS_DIRECTORY "${source_dir}/${folder}")
      file(GLOB_RECURSE found "${source_dir}/${folder}/*.h" "${source_dir}/${folder}/*.cpp")
      list(APPEND files ${found})
    endif()
  endforeach()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# The problems of one file's includes, appended to the list in out_var.
function(_kelm_check_file source_dir file out_var)
  set(problems ${${out_var}})
  file(RELATIVE_PATH relative "${source_dir}" "${file}")
  string(REGEX MATCH "^[^/]+" own_folder "${relative}")
  get_filename_component(file_name "${file}" NAME)
  _kelm_layer_rank(${own_folder} own_rank)
  string(REGEX MATCH "(test|fixture)" is_test "${file_name}")

  # The layers below the programs are the core, which never includes Qt.
  if(own_rank GREATER_EQUAL 0 AND own_rank LESS KELM_PROGRAM_RANK)
    file(STRINGS "${file}" qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*[>\"])")
    foreach(line IN LISTS qt_includes)
      list(APPEND problems "${relative}: ${line}: the core never includes Qt")
    endforeach()
  endif()

  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" folder "${header}")
    if(folder STREQUAL own_folder)
      continue()
    endif()
    _kelm_layer_rank(${folder} rank)
    set(problem "")
    if(folder STREQUAL "testing")
      if(NOT is_test AND NOT own_folder STREQUAL "testing")
        set(problem "test support outside a test")
      endif()
    elseif(folder IN_LIST KELM_LAYER_FREE_FOLDERS)
      set(problem "${folder}/ is not a layer anyone may include")
    elseif(own_rank EQUAL -1)
      # tools/, bench/, testing/: everything below the programs.
      if(rank GREATER_EQUAL KELM_PROGRAM_RANK AND NOT header IN_LIST KELM_LAYER_PROGRAM_TABLES)
        set(problem "a program's header outside the programs")
      endif()
    elseif(rank GREATER own_rank)
      set(problem "a layer above ${own_folder}/")
    elseif(rank EQUAL KELM_PROGRAM_RANK)
      set(problem "one program including another")
    endif()
    if(problem)
      list(APPEND problems "${relative} includes ${header}: ${problem}")
    endif()
  endforeach()
  set(${out_var} ${problems} PARENT_SCOPE)
endfunction()

function(kelm_check_layers source_dir)
  kelm_layered_sources("${source_dir}" files)
  set(problems "")
  foreach(file IN LISTS files)
    _kelm_check_file("${source_dir}" "${file}" problems)
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Includes that break the layers of the code "
      "(platform < config < astro < chart < texts < db < analysis, forecast, rectify, "
      "exchange < app, cli, pairview):\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND KELM_SOURCE_DIR)
  kelm_check_layers("${KELM_SOURCE_DIR}")
  if(KELM_LAYERS_STAMP)
    file(TOUCH "${KELM_LAYERS_STAMP}")
  endif()
endif()
