# Runs qmllint over every .qml and .js file of the interface and its tests;
# the file list is taken when the test runs, so new files are always covered.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files ${ROOT}/qml/*.qml ${ROOT}/qml/*.js ${ROOT}/tests/qml/*.qml ${ROOT}/tests/qml/*.js)
if(NOT files)
    message(FATAL_ERROR "no QML files under ${ROOT}")
endif()
execute_process(COMMAND ${QMLLINT} ${files} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "qmllint found problems")
endif()

# The window is drawn by Qt Quick's software scene graph, which silently leaves
# out what only OpenGL draws: graphical effects, shader effects, layer effects.
file(GLOB_RECURSE interface ${ROOT}/qml/*.qml)
set(opengl_only "")
foreach(document IN LISTS interface)
    file(STRINGS ${document} lines REGEX "import QtGraphicalEffects|ShaderEffect|layer\\.effect")
    foreach(line IN LISTS lines)
        list(APPEND opengl_only "${document}: ${line}")
    endforeach()
endforeach()
if(opengl_only)
    list(JOIN opengl_only "\n  " listed)
    message(FATAL_ERROR "drawing that the software scene graph leaves out:\n  ${listed}")
endif()

# Partials and fragments read alone: what they show comes in through their own
# properties, so an unqualified name in one of them reaches into its host's
# scope (the host's `priv` or `root`), and a renamed host property would only
# break the screen at run time. Only qmllint's unqualified-access warnings
# count here (its check also reports members of imported scripts, which it
# cannot read), and the names the engine itself injects pass: a delegate's
# `modelData` and `index`, a key handler's `event`.
set(injected modelData index event)
file(GLOB_RECURSE pieces ${ROOT}/qml/screens/*/partials/*.qml ${ROOT}/qml/components/fragments/*.qml)
set(reaches "")
foreach(piece IN LISTS pieces)
    execute_process(COMMAND ${QMLLINT} --check-unqualified ${piece} OUTPUT_VARIABLE out ERROR_VARIABLE out)
    while(TRUE)
        string(FIND "${out}" "unqualified access at " at)
        if(at EQUAL -1)
            break()
        endif()
        string(SUBSTRING "${out}" ${at} -1 out)
        # The warning's position, then the source line it quotes.
        string(REGEX MATCH "^unqualified access at ([0-9]+):([0-9]+)\n([^\n]*)" warning "${out}")
        set(position "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
        set(source "${CMAKE_MATCH_3}")
        math(EXPR start "${CMAKE_MATCH_2} - 1")
        string(SUBSTRING "${source}" ${start} -1 source)
        string(REGEX MATCH "^[A-Za-z_$][A-Za-z0-9_$]*" name "${source}")
        if(NOT name IN_LIST injected)
            list(APPEND reaches "${piece}:${position}: ${name}")
        endif()
        string(SUBSTRING "${out}" 1 -1 out)
    endwhile()
endforeach()
if(reaches)
    list(JOIN reaches "\n  " listed)
    message(FATAL_ERROR "partials and fragments that reach into their host's scope:\n  ${listed}")
endif()

# The bridge's properties are written only by results, ranked by the request
# they answer; a write through the meta-object skips that ranking. No
# document of the interface assigns a bridge property, nor names the bridge
# as a Binding's target.
file(GLOB_RECURSE scripts ${ROOT}/qml/*.qml ${ROOT}/qml/*.js)
set(bridge_writes "")
foreach(document IN LISTS scripts)
    file(READ ${document} text)
    string(REGEX MATCHALL
           "QmlBridge\\.[A-Za-z_]+[ \t]*([-+*/%&|^]|<<|>>>?|\\*\\*)?=([^=]|$)|Binding[ \t\n]*{[^}]*target:[ \t]*QmlBridge"
           found "${text}")
    foreach(write IN LISTS found)
        list(APPEND bridge_writes "${document}: ${write}")
    endforeach()
endforeach()
if(bridge_writes)
    list(JOIN bridge_writes "\n  " listed)
    message(FATAL_ERROR "bridge properties written by the interface:\n  ${listed}")
endif()
