# Runs qmllint over every .qml and .js file of the interface and its tests;
# the file list is taken when the test runs, so new files are always covered.
file(GLOB_RECURSE files ${ROOT}/qml/*.qml ${ROOT}/qml/*.js ${ROOT}/tests/qml/*.qml ${ROOT}/tests/qml/*.js)
if(NOT files)
    message(FATAL_ERROR "no QML files under ${ROOT}")
endif()
execute_process(COMMAND ${QMLLINT} ${files} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "qmllint found problems")
endif()
