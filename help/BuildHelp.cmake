# Compiles the help pages into one .chm: cmake -DSOURCE=<help> -DWORK=<dir> -DOUTPUT=<file.chm> -DCHMCMD=<chmcmd> -P BuildHelp.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE}/style.css DESTINATION ${WORK})
file(GLOB pictures ${SOURCE}/*.png)
file(COPY ${pictures} DESTINATION ${WORK})

# Some viewers break lines only at blanks, and Japanese has none: a blank after
# each 、 and 。 lets a long sentence wrap instead of running off the page.
file(GLOB pages ${SOURCE}/*.html)
foreach(page ${pages})
  get_filename_component(name ${page} NAME)
  file(READ ${page} text)
  string(REPLACE "、" "、 " text "${text}")
  string(REPLACE "。" "。 " text "${text}")
  file(WRITE ${WORK}/${name} "${text}")
endforeach()

# Help viewers read the project, contents and index in the code page of the
# help file's language (Japanese: 932); the pages say their own charset.
foreach(name perido.hhp toc.hhc index.hhk)
  execute_process(COMMAND iconv -f UTF-8 -t CP932
    INPUT_FILE ${SOURCE}/${name} OUTPUT_FILE ${WORK}/${name}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${name} cannot be written in code page 932")
  endif()
endforeach()

execute_process(COMMAND ${CHMCMD} --no-html-scan perido.hhp
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed OR NOT EXISTS ${WORK}/peridohelp.chm)
  message(FATAL_ERROR "chmcmd failed:\n${log}")
endif()
file(COPY_FILE ${WORK}/peridohelp.chm ${OUTPUT})
