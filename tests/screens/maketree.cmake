# Builds the stage tests' asset tree: the shipped tree without its stage
# maps, then the fixture stages (with the shipped font, which labels the
# events tiles) generated over it.
file(REMOVE_RECURSE ${TREE} ${ART})
file(COPY ${SOURCE}/assets DESTINATION ${TREE} PATTERN "*.tmx" EXCLUDE)
file(COPY ${FIXTURES}/stages DESTINATION ${ART})
file(COPY ${SOURCE}/art/fonts DESTINATION ${ART})
execute_process(COMMAND ${GENERATOR} ${ART} ${TREE} -j 1 RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the stage fixtures did not generate")
endif()
file(TOUCH ${TREE}/stamp)
