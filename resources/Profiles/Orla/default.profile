<?xml version="1.0" encoding="UTF-8"?>

<PROFILE model="0" majorVersion="1" minorVersion="0">
  <Parameter effectType="Compressor" effectID="100" paramType="LIN" paramID="0"
             default="127" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Compressor" effectID="100" paramType="LOG" paramID="1"
             default="59" minimum="1" maximum="20" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Compressor" effectID="100" paramType="LOG" paramID="2"
             default="127" minimum="10" maximum="1000" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Compressor" effectID="100" paramType="LOG" paramID="3"
             default="127" minimum="1" maximum="100" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Compressor" effectID="100" paramType="LIN" paramID="4"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Compressor" effectID="100" paramType="INT" paramID="5"
             default="1" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="HARD" item1="SOFT" item2="SOFTER" item3="SOFTEST"/>
  <Parameter effectType="Compressor" effectID="100" paramType="INT" paramID="6"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Compressor" effectID="100" paramType="INT" paramID="7"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="RMS" item1="PEAK" item2="RMS + PEAK"/>
  <Parameter effectType="Compressor" effectID="100" paramType="LOG" paramID="8"
             default="0" minimum="10" maximum="1000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Compressor" effectID="100" paramType="INT" paramID="9"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Compressor" effectID="100" paramType="INT" paramID="10"
             default="0" minimum="0" maximum="6" precision="0" unit="" numVals="7"
             item0="NONE" item1="ROW1" item2="ROW2" item3="ROW3" item4="ROW4"
             item5="INPUT1" item6="INPUT2"/>
  <Parameter effectType="Compressor" effectID="100" paramType="LIN" paramID="11"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Compressor" effectID="100" paramType="INT" paramID="12"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="STUDIO" item1="PEDAL"/>
  <Parameter effectType="Compressor" effectID="100" paramType="INT" paramID="13"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Compressor" effectID="100" paramType="LIN" paramID="14"
             default="64" minimum="0" maximum="2" precision="2" unit="ms"
             numVals="255"/>
  <Parameter effectType="Compressor" effectID="100" paramType="INT" paramID="15"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="0"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="1"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="2"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="3"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="4"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="5"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="6"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="7"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="8"
             default="254" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="9"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="10"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="12"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="13"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="14"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="LIN" paramID="15"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="GraphicEQ" effectID="102" paramType="INT" paramID="16"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="0"
             default="127" minimum="20" maximum="2000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="1"
             default="76" minimum="100" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="2"
             default="115" minimum="100" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="3"
             default="153" minimum="100" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="4"
             default="153" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="5"
             default="127" minimum="0.1" maximum="5" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="6"
             default="127" minimum="0.1" maximum="5" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="7"
             default="127" minimum="0.1" maximum="5" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="8"
             default="127" minimum="0.1" maximum="5" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LOG" paramID="9"
             default="127" minimum="0.1" maximum="5" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="10"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="11"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="12"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="13"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="14"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="15"
             default="254" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="16"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="17"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="INT" paramID="18"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="INT" paramID="19"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="INT" paramID="20"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="SHELVING" item1="PEAKING" item2="BLOCKING"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="INT" paramID="21"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="SHELVING" item1="PEAKING" item2="BLOCKING"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="LIN" paramID="22"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="ParametricEQ" effectID="104" paramType="INT" paramID="23"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="0" default="0"
             minimum="0" maximum="70" precision="0" unit="" numVals="71" item0="TUBE PRE"
             item1="JAZZ" item2="BROWNFACE" item3="59 BASSGUY" item4="DELUXE VERB"
             item5="DOUBLE VERB" item6="CLASS A   " item7="TOP BOOST " item8="PLEXI 1"
             item9="BRIT 800" item10="BRIT 900" item11="BROWN" item12="BOUTIQUE 1"
             item13="BOUTIQUE 2" item14="HIPOWER 1" item15="HIPOWER 2" item16="USA CLEAN"
             item17="USA RHY 1" item18="USA RHY 2" item19="USA LEAD 1" item20="USA LEAD 2"
             item21="RECTO ORANGE" item22="RECTO RED" item23="SOLO 100" item24="SPEC. OD 1"
             item25="SPEC. OD 2" item26="EURO BLUE" item27="EURO RED" item28="UK GC30"
             item29="BUTTERY" item30="METAL" item31="BIG HAIR" item32="HELLBEAST"
             item33="SUPERTWEED" item34="FUSION" item35="CVN CLEAN" item36="CVN CRUNCH"
             item37="CVN LEAD 1" item38="CVN LEAD 2" item39="CVN MODERN" item40="JR BLUES"
             item41="BRIT PRE" item42="RECTO NEW" item43="ENERGYBALL" item44="HAD ODS 1"
             item45="WRECKER 1" item46="BRIT JM45" item47="DAS METALL" item48="PLEXI 2"
             item49="SV BASS" item50="CA3+ RHY" item51="CA3+ LD" item52="EGGIE R20"
             item53="USA IIC+ 1" item54="USA IIC+ 2" item55="FRYETTE D60L"
             item56="FRYETTE D60M" item57="MR Z 38 SR" item58="EURO UBER"
             item59="PVH 5105" item60="SOLO 99 CLN" item61="SOLO 99 RHY" item62="SOLO 99 LD"
             item63="CORNCOB R100" item64="CAROLANN OD2" item65="CITRUS RV50"
             item66="SHIVER CLN" item67="SHIVER LD" item68="1987X MOD" item69="MARSHA BE"
             item70="MARSHA HBE"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="1" default="152"
             minimum="0.03" maximum="9.9" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="2" default="127"
             minimum="0" maximum="10" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="3" default="127"
             minimum="0" maximum="10" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="4" default="127"
             minimum="0" maximum="10" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="5" default="127"
             minimum="0.1" maximum="10" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="6" default="0"
             minimum="10" maximum="1000" precision="1" unit="Hz" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="7" default="254"
             minimum="2000" maximum="20000" precision="0" unit="Hz" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="8" default="121"
             minimum="200" maximum="2000" precision="0" unit="Hz" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="9" default="152"
             minimum="1.5" maximum="4" precision="3" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="10"
             default="0" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="11"
             default="216" minimum="400" maximum="40000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="12"
             default="0" minimum="10" maximum="1000" precision="1" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="13"
             default="254" minimum="2000" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="14"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="PRE" item1="POST" item2="END"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="15"
             default="2" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="LEFT" item1="RIGHT" item2="SUM L+R"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="16"
             default="0" minimum="0" maximum="10" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="17"
             default="124" minimum="-1" maximum="1" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="18"
             default="0" minimum="0" maximum="9" precision="0" unit="" numVals="10"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="19"
             default="0" minimum="0" maximum="10" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="20"
             default="127" minimum="-10" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="21"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="22"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="23"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="24"
             default="0" minimum="0" maximum="10" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="25"
             default="198" minimum="500" maximum="5000" precision="1" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="26"
             default="74" minimum="50" maximum="500" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="27"
             default="0" minimum="0" maximum="10" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="28"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="29"
             default="0" minimum="0" maximum="10" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="30"
             default="0" minimum="0" maximum="10" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="31"
             default="0" minimum="0" maximum="10" precision="0" unit="" numVals="11"
             item0="OFF" item1="GLOBAL 1" item2="GLOBAL 2" item3="GLOBAL 3"
             item4="GLOBAL 4" item5="GLOBAL 5" item6="GLOBAL 6" item7="GLOBAL 7"
             item8="GLOBAL 8" item9="GLOBAL 9" item10="GLOBAL 10"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="32"
             default="89" minimum="2" maximum="200" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="33"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="34"
             default="0" minimum="0" maximum="28" precision="0" unit="" numVals="29"
             item0="ACTIVE" item1="PASSIVE" item2="BROWNFACE" item3="BLACKFACE"
             item4="BLUES" item5="TOP BOOST" item6="PLEXI" item7="BOUTIQUE"
             item8="HI POWER" item9="USA CLEAN" item10="USA LEAD" item11="RECTO ORG"
             item12="RECTO RED" item13="SKYLINE" item14="GERMAN" item15="BLUES JR"
             item16="WRECKER" item17="VINTAGE" item18="CA3+SE" item19="FREYER D60"
             item20="MR Z 38 SR" item21="EURO UBER" item22="PVH 5105" item23="SOLO X99"
             item24="CORNCOB" item25="EURO" item26="CAROLANN" item27="CITRUS"
             item28="BRIT JM45"/>
  <Parameter effectType="Amp" effectID="106" paramType="LOG" paramID="35"
             default="85" minimum="0.01" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="36"
             default="89" minimum="0" maximum="1" precision="3" unit="" numVals="255"/>
  <Parameter effectType="Amp" effectID="106" paramType="INT" paramID="37"
             default="0" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="PASSIVE" item1="ACTIVE" item2="ACTIVE PRES" item3="ACTIVE DEPTH"/>
  <Parameter effectType="Amp" effectID="106" paramType="LIN" paramID="38"
             default="127" minimum="0" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="INT" paramID="0" default="7"
             minimum="0" maximum="48" precision="0" unit="" numVals="49" item0="1x6 OVAL"
             item1="1x8 TWEED" item2="1x10 GOLD" item3="1x10 BLUE" item4="1x12 TWEED"
             item5="1x12 BLACK" item6="1x12 BRIT" item7="1x12 E12L" item8="1x12 STUDIO"
             item9="1x12 OPEN" item10="1x12 BLUES" item11="1x15 BLUES" item12="2x12 BLACK"
             item13="2x12 BRIT" item14="2x12 CUST" item15="2x12 TWEED" item16="2x12 BOUTIQ"
             item17="2x12 GOLD" item18="2x12 G12H" item19="2x12 BLUE" item20="4x10 BASS"
             item21="4x12 RECTO1" item22="4x12 RECTO2" item23="4x12 BRIT"
             item24="4x12 20W" item25="4x12 25W" item26="4x12 75W" item27="4x12 30W"
             item28="4x12 GREEN" item29="4x12 V30" item30="4x12 T75" item31="4x12 GERMAN"
             item32="4x12 METAL" item33="4x12 JM2000" item34="4x12 SOUTH"
             item35="4x12 CALI" item36="4x10 ALUM" item37="8x10 BASS" item38="1x15 SRBASS"
             item39="USER 1" item40="USER 2" item41="USER 3" item42="USER 4"
             item43="USER 5" item44="USER 6" item45="USER 7" item46="USER 8"
             item47="USER 9" item48="USER 10"/>
  <Parameter effectType="Cab" effectID="108" paramType="INT" paramID="1" default="0"
             minimum="0" maximum="10" precision="0" unit="" numVals="11" item0="NONE"
             item1="57 DYN" item2="58 DYN" item3="421 DYN" item4="87A COND"
             item5="U87 COND" item6="E609 DYN" item7="RE16 DYN" item8="R121 COND"
             item9="D112 DYN" item10="67 COND"/>
  <Parameter effectType="Cab" effectID="108" paramType="INT" paramID="2" default="7"
             minimum="0" maximum="48" precision="0" unit="" numVals="49" item0="1x6 OVAL"
             item1="1x8 TWEED" item2="1x10 GOLD" item3="1x10 BLUE" item4="1x12 TWEED"
             item5="1x12 BLACK" item6="1x12 BRIT" item7="1x12 E12L" item8="1x12 STUDIO"
             item9="1x12 OPEN" item10="1x12 BLUES" item11="1x15 BLUES" item12="2x12 BLACK"
             item13="2x12 BRIT" item14="2x12 CUST" item15="2x12 TWEED" item16="2x12 BOUTIQ"
             item17="2x12 GOLD" item18="2x12 G12H" item19="2x12 BLUE" item20="4x10 BASS"
             item21="4x12 RECTO1" item22="4x12 RECTO2" item23="4x12 BRIT"
             item24="4x12 20W" item25="4x12 25W" item26="4x12 75W" item27="4x12 30W"
             item28="4x12 GREEN" item29="4x12 V30" item30="4x12 T75" item31="4x12 GERMAN"
             item32="4x12 METAL" item33="4x12 JM2000" item34="4x12 SOUTH"
             item35="4x12 CALI" item36="4x10 ALUM" item37="8x10 BASS" item38="1x15 SRBASS"
             item39="USER 1" item40="USER 2" item41="USER 3" item42="USER 4"
             item43="USER 5" item44="USER 6" item45="USER 7" item46="USER 8"
             item47="USER 9" item48="USER 10"/>
  <Parameter effectType="Cab" effectID="108" paramType="INT" paramID="3" default="0"
             minimum="0" maximum="10" precision="0" unit="" numVals="11" item0="NONE"
             item1="57 DYN" item2="58 DYN" item3="421 DYN" item4="87A COND"
             item5="U87 COND" item6="E609 DYN" item7="RE16 DYN" item8="R121 COND"
             item9="D112 DYN" item10="67 COND"/>
  <Parameter effectType="Cab" effectID="108" paramType="INT" paramID="4" default="1"
             minimum="0" maximum="1" precision="0" unit="" numVals="2" item0="OFF"
             item1="ON"/>
  <Parameter effectType="Cab" effectID="108" paramType="LIN" paramID="5" default="254"
             minimum="-80" maximum="0" precision="1" unit="dB" numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="LIN" paramID="6" default="254"
             minimum="-80" maximum="0" precision="1" unit="dB" numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="LIN" paramID="7" default="64"
             minimum="0" maximum="50" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="LIN" paramID="8" default="191"
             minimum="0" maximum="50" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="LIN" paramID="9" default="200"
             minimum="-50" maximum="13.5" precision="1" unit="dB" numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="LIN" paramID="10"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="Cab" effectID="108" paramType="INT" paramID="12"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MONO HIRES" item1="MONO LORES" item2="STEREO"/>
  <Parameter effectType="Cab" effectID="108" paramType="INT" paramID="13"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Cab" effectID="108" paramType="LOG" paramID="14"
             default="0" minimum="0.2" maximum="20" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="LOG" paramID="15"
             default="0" minimum="0.2" maximum="20" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="LIN" paramID="16"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Cab" effectID="108" paramType="LOG" paramID="17"
             default="0" minimum="1000" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="INT" paramID="0"
             default="1" minimum="0" maximum="17" precision="0" unit="" numVals="18"
             item0="SM ROOM" item1="MD ROOM" item2="LG ROOM" item3="SM HALL"
             item4="MD HALL" item5="LG HALL" item6="SM CHAMBER" item7="MD CHAMBER"
             item8="LG CHAMBER" item9="SM PLATE" item10="MD PLATE" item11="LG PLATE"
             item12="SM CATHEDRAL" item13="MD CATHEDRAL" item14="LG CATHEDRAL"
             item15="SM SPRING" item16="MD SPRING" item17="LG SPRING"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="1"
             default="27" minimum="0.1" maximum="20" precision="1" unit="s"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LOG" paramID="2"
             default="210" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LOG" paramID="3"
             default="153" minimum="0.5" maximum="5" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="4"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="5"
             default="87" minimum="1" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="6"
             default="30" minimum="0" maximum="250" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="7"
             default="132" minimum="-40" maximum="10" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="8"
             default="188" minimum="-40" maximum="10" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="9"
             default="30" minimum="0" maximum="250" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LOG" paramID="10"
             default="0" minimum="20" maximum="2000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="11"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LOG" paramID="12"
             default="127" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="13"
             default="51" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="14"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="15"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="INT" paramID="16"
             default="0" minimum="0" maximum="4" precision="0" unit="" numVals="5"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT" item3="MUTE FX IN"
             item4="MUTE IN"/>
  <Parameter effectType="Reverb" effectID="110" paramType="INT" paramID="17"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="18"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="INT" paramID="19"
             default="6" minimum="2" maximum="8" precision="0" unit="" numVals="7"
             item0="2" item1="3" item2="4" item3="5" item4="6" item5="7" item6="8"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="20"
             default="178" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="21"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Reverb" effectID="110" paramType="INT" paramID="22"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Reverb" effectID="110" paramType="INT" paramID="23"
             default="3" minimum="2" maximum="4" precision="0" unit="" numVals="3"
             item0="2" item1="3" item2="4"/>
  <Parameter effectType="Reverb" effectID="110" paramType="LIN" paramID="24"
             default="0" minimum="0" maximum="10" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="0"
             default="1" minimum="0" maximum="5" precision="0" unit="" numVals="6"
             item0="MONO" item1="STEREO" item2="PING-PONG" item3="DUAL" item4="REVERSE"
             item5="LOOPER"/>
  <Parameter effectType="Delay" effectID="112" paramType="16B" paramID="1"
             default="15" minimum="31" maximum="8000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="2"
             default="248" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="3"
             default="254" minimum="1" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="4"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="5"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="6"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="7"
             default="127" minimum="0" maximum="100" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="8"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="9"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Delay" effectID="112" paramType="LOG" paramID="10"
             default="0" minimum="20" maximum="2000" precision="1" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LOG" paramID="11"
             default="254" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LOG" paramID="12"
             default="89" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LOG" paramID="13"
             default="178" minimum="0.2" maximum="20" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="14"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="15"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LOG" paramID="16"
             default="0" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="17"
             default="38" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="18"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="19"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="20"
             default="0" minimum="0" maximum="4" precision="0" unit="" numVals="5"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT" item3="MUTE FX IN"
             item4="MUTE IN"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="21"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="22"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="23"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="24"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="25"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="Delay" effectID="112" paramType="16B" paramID="26"
             default="15" minimum="31" maximum="8000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="27"
             default="248" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="28"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="29"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="30"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="31"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="32"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="33"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="34"
             default="0" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="35"
             default="254" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="36"
             default="0" minimum="0" maximum="180" precision="1" unit="deg"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="37"
             default="0" minimum="0" maximum="180" precision="1" unit="deg"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="38"
             default="9" minimum="1" maximum="255" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="39"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="40"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="41"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="6 dB/OCT" item1="12 dB/OCT" item2="18 dB/OCT"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="42"
             default="0" minimum="0" maximum="80" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="43"
             default="127" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LOG" paramID="44"
             default="85" minimum="1" maximum="1000" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="45"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="LOW" item1="HIGH"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="46"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="LIN" paramID="47"
             default="113" minimum="10" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="48"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="49"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="BOTH" item1="LEFT" item2="RIGHT"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="50"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="BOTH" item1="LEFT" item2="RIGHT"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="51"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Delay" effectID="112" paramType="INT" paramID="52"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="0"
             default="37" minimum="10" maximum="2000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="1"
             default="63" minimum="10" maximum="2000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="2"
             default="88" minimum="10" maximum="2000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="3"
             default="114" minimum="10" maximum="2000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="4"
             default="3" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="5"
             default="6" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="6"
             default="9" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="7"
             default="8" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="8"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="9"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="10"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="11"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="12"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="13"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="14"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="15"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="16"
             default="64" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="17"
             default="191" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="18"
             default="0" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="19"
             default="254" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="20"
             default="89" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="21"
             default="89" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="22"
             default="89" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="23"
             default="89" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="24"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="25"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="26"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="27"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="28"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="29"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="30"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="31"
             default="0" minimum="0" maximum="4" precision="0" unit="" numVals="5"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT" item3="MUTE FX IN"
             item4="MUTE IN"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="32"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="33"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="34"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="35"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="QUAD-TAP" item1="PLEX DELAY" item2="PLEX DETUNE" item3="PLEX SHIFT"
             item4="BAND DELAY" item5="QUAD-SERIES" item6="TEN-TAP DLY" item7="RHYTHM TAP"
             item8="DIFFUSOR"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="36"
             default="21" minimum="0.01" maximum="60" precision="2" unit="s"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="37"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="38"
             default="0" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="39"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="40"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="41"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="42"
             default="254" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="43"
             default="127" minimum="0.316" maximum="3.162" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="44"
             default="0" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="45"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="46"
             default="227" minimum="-127" maximum="127" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="47"
             default="227" minimum="-127" maximum="127" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="48"
             default="137" minimum="-50" maximum="50" precision="1" unit="cents"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="49"
             default="132" minimum="-50" maximum="50" precision="1" unit="cents"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="50"
             default="122" minimum="-50" maximum="50" precision="1" unit="cents"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="51"
             default="117" minimum="-50" maximum="50" precision="1" unit="cents"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="52"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="53"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="54"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="55"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="56"
             default="89" minimum="100" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="57"
             default="89" minimum="100" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="58"
             default="89" minimum="100" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="59"
             default="89" minimum="100" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="60"
             default="0" minimum="0.1" maximum="10" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="61"
             default="0" minimum="0.1" maximum="10" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="62"
             default="0" minimum="0.1" maximum="10" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="63"
             default="0" minimum="0.1" maximum="10" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="64"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="65"
             default="0" minimum="0" maximum="80" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="66"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="67"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="FORWARD" item1="REVERSE"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="68"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="0" item1="1"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="69"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="70"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="71"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="72"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="73"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="74"
             default="3" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="0" item1="1" item2="2" item3="3"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="75"
             default="0" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="0" item1="1" item2="2" item3="3"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="76"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="MONO" item1="STEREO"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="77"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="78"
             default="142" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="79"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="80"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="81"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="82"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="0" item1="1"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="83"
             default="6" minimum="1" maximum="10" precision="0" unit="" numVals="10"
             item0="1" item1="2" item2="3" item3="4" item4="5" item5="6" item6="7"
             item7="8" item8="9" item9="10"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="84"
             default="0" minimum="0" maximum="50" precision="0" unit="%" numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="85"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="86"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="87"
             default="0" minimum="0" maximum="5" precision="0" unit="" numVals="6"
             item0="CONSTANT" item1="INCREASING" item2="DECREASING" item3="UP / DOWN"
             item4="DOWN / UP" item5="SINE"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="88"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="89"
             default="0" minimum="20" maximum="2000" precision="1" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LOG" paramID="90"
             default="254" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="91"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="92"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="93"
             default="10" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="94"
             default="61" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="95"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="96"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="97"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="98"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="99"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="100"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="101"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="102"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="103"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="104"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="105"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="106"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="107"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="108"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="109"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="110"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="16B" paramID="111"
             default="12" minimum="31" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="112"
             default="205" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="113"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="114"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="115"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="116"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="117"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="118"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="119"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="120"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="121"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="122"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="123"
             default="120" minimum="30" maximum="250" precision="0" unit=""
             numVals="221" item0="30" item1="31" item2="32" item3="33" item4="34"
             item5="35" item6="36" item7="37" item8="38" item9="39" item10="40"
             item11="41" item12="42" item13="43" item14="44" item15="45" item16="46"
             item17="47" item18="48" item19="49" item20="50" item21="51" item22="52"
             item23="53" item24="54" item25="55" item26="56" item27="57" item28="58"
             item29="59" item30="60" item31="61" item32="62" item33="63" item34="64"
             item35="65" item36="66" item37="67" item38="68" item39="69" item40="70"
             item41="71" item42="72" item43="73" item44="74" item45="75" item46="76"
             item47="77" item48="78" item49="79" item50="80" item51="81" item52="82"
             item53="83" item54="84" item55="85" item56="86" item57="87" item58="88"
             item59="89" item60="90" item61="91" item62="92" item63="93" item64="94"
             item65="95" item66="96" item67="97" item68="98" item69="99" item70="100"
             item71="101" item72="102" item73="103" item74="104" item75="105"
             item76="106" item77="107" item78="108" item79="109" item80="110"
             item81="111" item82="112" item83="113" item84="114" item85="115"
             item86="116" item87="117" item88="118" item89="119" item90="120"
             item91="121" item92="122" item93="123" item94="124" item95="125"
             item96="126" item97="127" item98="128" item99="129" item100="130"
             item101="131" item102="132" item103="133" item104="134" item105="135"
             item106="136" item107="137" item108="138" item109="139" item110="140"
             item111="141" item112="142" item113="143" item114="144" item115="145"
             item116="146" item117="147" item118="148" item119="149" item120="150"
             item121="151" item122="152" item123="153" item124="154" item125="155"
             item126="156" item127="157" item128="158" item129="159" item130="160"
             item131="161" item132="162" item133="163" item134="164" item135="165"
             item136="166" item137="167" item138="168" item139="169" item140="170"
             item141="171" item142="172" item143="173" item144="174" item145="175"
             item146="176" item147="177" item148="178" item149="179" item150="180"
             item151="181" item152="182" item153="183" item154="184" item155="185"
             item156="186" item157="187" item158="188" item159="189" item160="190"
             item161="191" item162="192" item163="193" item164="194" item165="195"
             item166="196" item167="197" item168="198" item169="199" item170="200"
             item171="201" item172="202" item173="203" item174="204" item175="205"
             item176="206" item177="207" item178="208" item179="209" item180="210"
             item181="211" item182="212" item183="213" item184="214" item185="215"
             item186="216" item187="217" item188="218" item189="219" item190="220"
             item191="221" item192="222" item193="223" item194="224" item195="225"
             item196="226" item197="227" item198="228" item199="229" item200="230"
             item201="231" item202="232" item203="233" item204="234" item205="235"
             item206="236" item207="237" item208="238" item209="239" item210="240"
             item211="241" item212="242" item213="243" item214="244" item215="245"
             item216="246" item217="247" item218="248" item219="249" item220="250"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="124"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="125"
             default="0" minimum="1" maximum="1000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="LIN" paramID="126"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiTap" effectID="114" paramType="INT" paramID="127"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="&lt;DONE&gt;" item1="&lt;TAP ENTER&gt;"/>
  <Parameter effectType="Chorus" effectID="116" paramType="INT" paramID="0"
             default="1" minimum="1" maximum="4" precision="0" unit="" numVals="4"
             item0="1" item1="2" item2="3" item3="4"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LOG" paramID="1"
             default="128" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="INT" paramID="2"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="3"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="4"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="5"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LOG" paramID="6"
             default="76" minimum="100" maximum="1000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LOG" paramID="7"
             default="178" minimum="1000" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="8"
             default="98" minimum="1" maximum="50" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="9"
             default="0" minimum="0" maximum="180" precision="1" unit="deg"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="INT" paramID="10"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="Chorus" effectID="116" paramType="INT" paramID="11"
             default="1" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="OFF" item1="LOW" item2="HIGH"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="12"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="13"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="14"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="INT" paramID="15"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Chorus" effectID="116" paramType="INT" paramID="16"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Chorus" effectID="116" paramType="INT" paramID="17"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Chorus" effectID="116" paramType="INT" paramID="18"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="19"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LOG" paramID="20"
             default="0" minimum="0.05" maximum="2" precision="3" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LIN" paramID="21"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Chorus" effectID="116" paramType="LOG" paramID="22"
             default="254" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LOG" paramID="0"
             default="144" minimum="0.05" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="INT" paramID="1"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="2"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="3"
             default="191" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="4"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="5"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LOG" paramID="6"
             default="76" minimum="100" maximum="1000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LOG" paramID="7"
             default="178" minimum="1000" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="8"
             default="25" minimum="0" maximum="10" precision="3" unit="ms"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="9"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="10"
             default="0" minimum="0" maximum="180" precision="1" unit="deg"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LOG" paramID="12"
             default="216" minimum="1" maximum="100" precision="1" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="INT" paramID="13"
             default="1" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="OFF" item1="LOW" item2="HIGH"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="14"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="15"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="16"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="INT" paramID="17"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Flanger" effectID="118" paramType="INT" paramID="18"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Flanger" effectID="118" paramType="INT" paramID="19"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Flanger" effectID="118" paramType="INT" paramID="20"
             default="0" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="NONE" item1="RIGHT" item2="LEFT" item3="BOTH"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LIN" paramID="21"
             default="0" minimum="0" maximum="10" precision="3" unit="ms"
             numVals="255"/>
  <Parameter effectType="Flanger" effectID="118" paramType="LOG" paramID="22"
             default="254" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="LIN" paramID="0"
             default="164" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="LIN" paramID="1"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="LIN" paramID="2"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="LIN" paramID="3"
             default="127" minimum="-6" maximum="6" precision="2" unit="dB"
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="INT" paramID="4"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Rotary" effectID="120" paramType="LIN" paramID="5"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="LIN" paramID="6"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="LIN" paramID="7"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="INT" paramID="8"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Rotary" effectID="120" paramType="INT" paramID="9"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Rotary" effectID="120" paramType="LIN" paramID="10"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Rotary" effectID="120" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Phaser" effectID="122" paramType="INT" paramID="0"
             default="2" minimum="1" maximum="7" precision="0" unit="" numVals="7"
             item0="1" item1="2" item2="3" item3="4" item4="5" item5="6" item6="7"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LOG" paramID="1"
             default="128" minimum="0.1" maximum="10" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="INT" paramID="2"
             default="1" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="Phaser" effectID="122" paramType="INT" paramID="3"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LOG" paramID="4"
             default="130" minimum="10" maximum="31.6" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LIN" paramID="5"
             default="127" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LOG" paramID="6"
             default="121" minimum="100" maximum="1000" precision="1" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LIN" paramID="7"
             default="0" minimum="1" maximum="10" precision="2" unit="" numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LIN" paramID="8"
             default="0" minimum="0" maximum="180" precision="1" unit="deg"
             numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LIN" paramID="9"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LIN" paramID="10"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LIN" paramID="11"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Phaser" effectID="122" paramType="INT" paramID="12"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Phaser" effectID="122" paramType="INT" paramID="13"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Phaser" effectID="122" paramType="INT" paramID="14"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Phaser" effectID="122" paramType="LIN" paramID="15"
             default="94" minimum="0.5" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="INT" paramID="0" default="1"
             minimum="0" maximum="2" precision="0" unit="" numVals="3" item0="LOWPASS"
             item1="BANDPASS" item2="PEAKING"/>
  <Parameter effectType="Wah" effectID="124" paramType="LOG" paramID="1" default="127"
             minimum="200" maximum="800" precision="0" unit="Hz" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="LOG" paramID="2" default="127"
             minimum="1000" maximum="4000" precision="0" unit="Hz" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="LOG" paramID="3" default="146"
             minimum="2" maximum="20" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="LIN" paramID="4" default="191"
             minimum="0" maximum="100" precision="0" unit="%" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="LIN" paramID="5" default="0"
             minimum="0" maximum="100" precision="0" unit="%" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="LIN" paramID="6" default="200"
             minimum="-50" maximum="13.5" precision="1" unit="dB" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="LIN" paramID="7" default="127"
             minimum="-100" maximum="100" precision="0" unit="" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="INT" paramID="8" default="0"
             minimum="0" maximum="1" precision="0" unit="" numVals="2" item0="THRU"
             item1="MUTE"/>
  <Parameter effectType="Wah" effectID="124" paramType="LIN" paramID="9" default="0"
             minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="LIN" paramID="10"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="LIN" paramID="11"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="Wah" effectID="124" paramType="INT" paramID="12"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Formant" effectID="126" paramType="INT" paramID="0"
             default="0" minimum="0" maximum="9" precision="0" unit="" numVals="10"
             item0="AAA" item1="EEE" item2="III" item3="OHH" item4="OOO" item5="EHH"
             item6="AHH" item7="AWW" item8="UHH" item9="ERR"/>
  <Parameter effectType="Formant" effectID="126" paramType="INT" paramID="1"
             default="1" minimum="0" maximum="9" precision="0" unit="" numVals="10"
             item0="AAA" item1="EEE" item2="III" item3="OHH" item4="OOO" item5="EHH"
             item6="AHH" item7="AWW" item8="UHH" item9="ERR"/>
  <Parameter effectType="Formant" effectID="126" paramType="INT" paramID="2"
             default="2" minimum="0" maximum="9" precision="0" unit="" numVals="10"
             item0="AAA" item1="EEE" item2="III" item3="OHH" item4="OOO" item5="EHH"
             item6="AHH" item7="AWW" item8="UHH" item9="ERR"/>
  <Parameter effectType="Formant" effectID="126" paramType="LOG" paramID="3"
             default="76" minimum="4" maximum="40" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Formant" effectID="126" paramType="LIN" paramID="4"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Formant" effectID="126" paramType="LIN" paramID="5"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Formant" effectID="126" paramType="LIN" paramID="6"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Formant" effectID="126" paramType="LIN" paramID="7"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Formant" effectID="126" paramType="INT" paramID="8"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Formant" effectID="126" paramType="INT" paramID="9"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Formant" effectID="126" paramType="LIN" paramID="10"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="Formant" effectID="126" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="VolPan" effectID="127" paramType="LIN" paramID="0"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="VolPan" effectID="127" paramType="LIN" paramID="1"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="VolPan" effectID="127" paramType="INT" paramID="2"
             default="0" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="LINEAR" item1="LOG 30A" item2="LOG 15A" item3="LOG 10A"/>
  <Parameter effectType="VolPan" effectID="127" paramType="INT" paramID="3"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="VolPan" effectID="127" paramType="LIN" paramID="4"
             default="0" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="VolPan" effectID="127" paramType="LIN" paramID="5"
             default="254" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="INT" paramID="0"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="TREMOLO" item1="PANNER"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="INT" paramID="1"
             default="1" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LOG" paramID="2"
             default="178" minimum="0.2" maximum="20" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LIN" paramID="3"
             default="203" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LIN" paramID="4"
             default="127" minimum="1" maximum="99" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="INT" paramID="5"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LIN" paramID="6"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LIN" paramID="7"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LIN" paramID="8"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="INT" paramID="9"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="INT" paramID="10"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LIN" paramID="11"
             default="0" minimum="0" maximum="180" precision="1" unit="deg"
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LIN" paramID="12"
             default="64" minimum="0" maximum="400" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="LIN" paramID="13"
             default="127" minimum="-1" maximum="1" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="PanTrem" effectID="128" paramType="INT" paramID="14"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="0"
             default="0" minimum="0" maximum="9" precision="0" unit="" numVals="10"
             item0="DETUNE" item1="FIXED HARM" item2="INTEL HARM" item3="CL. WHAMMY"
             item4="OCTAVE DIV" item5="CRYSTALS" item6="AD. WHAMMY" item7="ARPEGGIATOR"
             item8="CUST. SHIFT" item9="AUTO PITCH"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="1"
             default="0" minimum="0" maximum="5" precision="0" unit="" numVals="6"
             item0="UP 1 OCT" item1="DOWN 1 OCT" item2="UP 2 OCT" item3="DOWN 2 OCT"
             item4="UP|DN 1 OCT" item5="UP|DN 2 OCT"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="2"
             default="254" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="3"
             default="127" minimum="113" maximum="141" precision="0" unit=""
             numVals="29" item0="113" item1="114" item2="115" item3="116"
             item4="117" item5="118" item6="119" item7="120" item8="121" item9="122"
             item10="123" item11="124" item12="125" item13="126" item14="127"
             item15="128" item16="129" item17="130" item18="131" item19="132"
             item20="133" item21="134" item22="135" item23="136" item24="137"
             item25="138" item26="139" item27="140" item28="141"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="4"
             default="127" minimum="113" maximum="141" precision="0" unit=""
             numVals="29" item0="113" item1="114" item2="115" item3="116"
             item4="117" item5="118" item6="119" item7="120" item8="121" item9="122"
             item10="123" item11="124" item12="125" item13="126" item14="127"
             item15="128" item16="129" item17="130" item18="131" item19="132"
             item20="133" item21="134" item22="135" item23="136" item24="137"
             item25="138" item26="139" item27="140" item28="141"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="5"
             default="0" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="A " item1="Bb" item2="B " item3="C " item4="Db" item5="D "
             item6="Eb" item7="E " item8="F " item9="Gb" item10="G " item11="Ab"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="6"
             default="0" minimum="0" maximum="17" precision="0" unit="" numVals="18"
             item0="IONIAN MAJ" item1="DORIAN" item2="PHRYGIAN" item3="LYDIAN"
             item4="MIXOLYDIAN" item5="AEOLIAN MIN" item6="LOCRIAN" item7="MEL. MINOR"
             item8="HARM. MINOR" item9="DIMINISHED" item10="WHOLE TONE" item11="DOM. SEVEN"
             item12="DIM. WHOLE" item13="PENTA. MAJ" item14="PENTA. MIN" item15="BLUES"
             item16="CHROMATIC" item17="CUSTOM"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="7"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="SMOOTH" item1="STEPPED"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="8"
             default="127" minimum="-50" maximum="50" precision="0" unit="cents"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="9"
             default="127" minimum="-50" maximum="50" precision="0" unit="cents"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="10"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="11"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="12"
             default="254" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="13"
             default="254" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="14"
             default="127" minimum="-50" maximum="50" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="15"
             default="127" minimum="-50" maximum="50" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="16"
             default="0" minimum="0" maximum="2000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="17"
             default="0" minimum="0" maximum="2000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="18"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="19"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="20"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="21"
             default="143" minimum="1000" maximum="8100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="22"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="23"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="24"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="25"
             default="0" minimum="0" maximum="4" precision="0" unit="" numVals="5"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT" item3="MUTE FX IN"
             item4="MUTE IN"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="26"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="27"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="28"
             default="2" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="29"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="30"
             default="63" minimum="1" maximum="2000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="31"
             default="63" minimum="1" maximum="2000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="32"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="33"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="34"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="35"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="36"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="DUAL" item1="BOTH" item2="PING-PONG"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="37"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="FORWARD" item1="REVERSE"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LOG" paramID="38"
             default="178" minimum="2000" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LOG" paramID="39"
             default="0" minimum="1" maximum="1000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="40"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="41"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="42"
             default="254" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="43"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="44"
             default="7" minimum="4" maximum="8" precision="0" unit="" numVals="5"
             item0="4" item1="5" item2="6" item3="7" item4="8"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="45"
             default="1" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="46"
             default="2" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="47"
             default="3" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="48"
             default="4" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="49"
             default="5" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="50"
             default="6" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="51"
             default="7" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="52"
             default="0" minimum="0" maximum="31" precision="0" unit="" numVals="32"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11" item12="12"
             item13="13" item14="14" item15="15" item16="16" item17="17" item18="18"
             item19="19" item20="20" item21="21" item22="22" item23="23" item24="24"
             item25="25" item26="26" item27="27" item28="28" item29="29" item30="30"
             item31="31"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="53"
             default="0" minimum="0" maximum="31" precision="0" unit="" numVals="32"
             item0="0" item1="1" item2="2" item3="3" item4="4" item5="5" item6="6"
             item7="7" item8="8" item9="9" item10="10" item11="11" item12="12"
             item13="13" item14="14" item15="15" item16="16" item17="17" item18="18"
             item19="19" item20="20" item21="21" item22="22" item23="23" item24="24"
             item25="25" item26="26" item27="27" item28="28" item29="29" item30="30"
             item31="31"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="54"
             default="4" minimum="2" maximum="16" precision="0" unit="" numVals="15"
             item0="2" item1="3" item2="4" item3="5" item4="6" item5="7" item6="8"
             item7="9" item8="10" item9="11" item10="12" item11="13" item12="14"
             item13="15" item14="16"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="55"
             default="31" minimum="1" maximum="31" precision="0" unit="" numVals="31"
             item0="1" item1="2" item2="3" item3="4" item4="5" item5="6" item6="7"
             item7="8" item8="9" item9="10" item10="11" item11="12" item12="13"
             item13="14" item14="15" item15="16" item16="17" item17="18" item18="19"
             item19="20" item20="21" item21="22" item22="23" item23="24" item24="25"
             item25="26" item26="27" item27="28" item28="29" item29="30" item30="31"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="56"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="57"
             default="6" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="58"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="59"
             default="129" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="60"
             default="131" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="61"
             default="134" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="62"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="63"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="64"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="65"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="66"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="67"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="68"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="69"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="70"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="71"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="72"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="73"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="74"
             default="0" minimum="0" maximum="5" precision="0" unit="" numVals="6"
             item0="CONSTANT" item1="INCREASING" item2="DECREASING" item3="UP / DOWN"
             item4="DOWN / UP" item5="SINE"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="75"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="76"
             default="0" minimum="0" maximum="5" precision="0" unit="" numVals="6"
             item0="CONSTANT" item1="INCREASING" item2="DECREASING" item3="UP / DOWN"
             item4="DOWN / UP" item5="SINE"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="77"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="78"
             default="0" minimum="0" maximum="254" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="LIN" paramID="79"
             default="0" minimum="0" maximum="254" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="80"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="GLOBAL" item1="LOCAL MONO" item2="LOCAL POLY"/>
  <Parameter effectType="Pitch" effectID="130" paramType="INT" paramID="81"
             default="0" minimum="0" maximum="11" precision="0" unit="" numVals="12"
             item0="C" item1="C#" item2="D" item3="D#" item4="E" item5="F"
             item6="F#" item7="G" item8="G#" item9="A" item10="A#" item11="B"/>
  <Parameter effectType="Filter" effectID="131" paramType="INT" paramID="0"
             default="0" minimum="0" maximum="7" precision="0" unit="" numVals="8"
             item0="0" item1="LOWPASS" item2="BANDPASS" item3="HIGHPASS" item4="LOWSHELF"
             item5="HIGHSHLF" item6="PEAKING" item7="NOTCH"/>
  <Parameter effectType="Filter" effectID="131" paramType="LOG" paramID="1"
             default="144" minimum="20" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Filter" effectID="131" paramType="LOG" paramID="2"
             default="108" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Filter" effectID="131" paramType="LIN" paramID="3"
             default="127" minimum="-12" maximum="12" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Filter" effectID="131" paramType="LIN" paramID="4"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Filter" effectID="131" paramType="LIN" paramID="5"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Filter" effectID="131" paramType="INT" paramID="6"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="Filter" effectID="131" paramType="LOG" paramID="7"
             default="254" minimum="0.1" maximum="1" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Filter" effectID="131" paramType="INT" paramID="8"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Filter" effectID="131" paramType="LIN" paramID="9"
             default="0" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Filter" effectID="131" paramType="LIN" paramID="10"
             default="254" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Drive" effectID="133" paramType="INT" paramID="0"
             default="0" minimum="0" maximum="21" precision="0" unit="" numVals="22"
             item0="RAT DIST" item1="PI FUZZ" item2="TUBE DRIVE" item3="SUPER OD"
             item4="TREB BOOST" item5="MID BOOST" item6="T808 OD" item7="FAT RAT"
             item8="T808 MOD" item9="OCTV DIST" item10="PLUS DIST" item11="HARD FUZZ"
             item12="FET BOOST" item13="TAPE DIST" item14="FULL OD" item15="BLUES OD"
             item16="SHRED DIST" item17="M-ZONE DIST" item18="BENDER FUZZ"
             item19="BB PRE" item20="MASTER FUZZ" item21="FACE FUZZ"/>
  <Parameter effectType="Drive" effectID="133" paramType="LOG" paramID="1"
             default="127" minimum="3.16" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Drive" effectID="133" paramType="LIN" paramID="2"
             default="127" minimum="0" maximum="10" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Drive" effectID="133" paramType="LIN" paramID="3"
             default="127" minimum="0" maximum="10" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Drive" effectID="133" paramType="LIN" paramID="4"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Drive" effectID="133" paramType="INT" paramID="5"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Drive" effectID="133" paramType="LOG" paramID="6"
             default="121" minimum="1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Drive" effectID="133" paramType="INT" paramID="7"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Drive" effectID="133" paramType="LOG" paramID="8"
             default="61" minimum="20" maximum="2000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Drive" effectID="133" paramType="LOG" paramID="9"
             default="238" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Drive" effectID="133" paramType="INT" paramID="10"
             default="6" minimum="0" maximum="7" precision="0" unit="" numVals="8"
             item0="LV TUBE" item1="HARD" item2="SOFT" item3="GE DIODE" item4="FW RECT"
             item5="HV TUBE" item6="SI DIODE" item7="4558/DIODE"/>
  <Parameter effectType="Drive" effectID="133" paramType="LIN" paramID="11"
             default="133" minimum="-1" maximum="1" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Enhancer" effectID="135" paramType="LIN" paramID="0"
             default="51" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Enhancer" effectID="135" paramType="INT" paramID="1"
             default="0" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="NONE" item1="LEFT" item2="RIGHT" item3="BOTH"/>
  <Parameter effectType="Enhancer" effectID="135" paramType="LIN" paramID="2"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Enhancer" effectID="135" paramType="INT" paramID="3"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Enhancer" effectID="135" paramType="LIN" paramID="4"
             default="0" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Enhancer" effectID="135" paramType="LIN" paramID="5"
             default="254" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="0"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="1"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="2"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="3"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="4"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="5"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="6"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="7"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="8"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="9"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="LIN" paramID="10"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="FxLoop" effectID="136" paramType="INT" paramID="12"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="0"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="1"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="2"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="3"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="4"
             default="127" minimum="-1" maximum="1" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="5"
             default="127" minimum="-1" maximum="1" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="6"
             default="127" minimum="-1" maximum="1" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="7"
             default="127" minimum="-1" maximum="1" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="LIN" paramID="8"
             default="254" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Mixer" effectID="137" paramType="INT" paramID="9"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="STEREO" item1="MONO"/>
  <Parameter effectType="InputGate" effectID="139" paramType="LIN" paramID="0"
             default="51" minimum="-100" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="InputGate" effectID="139" paramType="LOG" paramID="1"
             default="112" minimum="1" maximum="8" precision="1" unit="" numVals="255"/>
  <Parameter effectType="InputGate" effectID="139" paramType="LOG" paramID="2"
             default="127" minimum="10" maximum="1000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="InputGate" effectID="139" paramType="LOG" paramID="3"
             default="127" minimum="1" maximum="100" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="0"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="1"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="2"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="3"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="4"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="5"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="6"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="7"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="8"
             default="127" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="9"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="LIN" paramID="10"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Output" effectID="140" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="Output" effectID="140" paramType="INT" paramID="12"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="0"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="1"
             default="127" minimum="0.05" maximum="20" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="2"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="3"
             default="127" minimum="1" maximum="99" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="4"
             default="254" minimum="0" maximum="180" precision="0" unit="deg"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="5"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="6"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="7"
             default="127" minimum="0.05" maximum="20" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="8"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="9"
             default="127" minimum="1" maximum="99" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="10"
             default="254" minimum="0" maximum="180" precision="0" unit="deg"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="12"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="ONCE" item1="LOOP" item2="SUST"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="13"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="14"
             default="108" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="15"
             default="108" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="16"
             default="108" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="17"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="18"
             default="108" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="19"
             default="191" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="20"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="ONCE" item1="LOOP" item2="SUST"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="21"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="22"
             default="108" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="23"
             default="108" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="24"
             default="108" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="25"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="26"
             default="108" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="27"
             default="191" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="28"
             default="0" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="29"
             default="0" minimum="1" maximum="10000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="30"
             default="120" minimum="30" maximum="250" precision="0" unit=""
             numVals="221" item0="30" item1="31" item2="32" item3="33" item4="34"
             item5="35" item6="36" item7="37" item8="38" item9="39" item10="40"
             item11="41" item12="42" item13="43" item14="44" item15="45" item16="46"
             item17="47" item18="48" item19="49" item20="50" item21="51" item22="52"
             item23="53" item24="54" item25="55" item26="56" item27="57" item28="58"
             item29="59" item30="60" item31="61" item32="62" item33="63" item34="64"
             item35="65" item36="66" item37="67" item38="68" item39="69" item40="70"
             item41="71" item42="72" item43="73" item44="74" item45="75" item46="76"
             item47="77" item48="78" item49="79" item50="80" item51="81" item52="82"
             item53="83" item54="84" item55="85" item56="86" item57="87" item58="88"
             item59="89" item60="90" item61="91" item62="92" item63="93" item64="94"
             item65="95" item66="96" item67="97" item68="98" item69="99" item70="100"
             item71="101" item72="102" item73="103" item74="104" item75="105"
             item76="106" item77="107" item78="108" item79="109" item80="110"
             item81="111" item82="112" item83="113" item84="114" item85="115"
             item86="116" item87="117" item88="118" item89="119" item90="120"
             item91="121" item92="122" item93="123" item94="124" item95="125"
             item96="126" item97="127" item98="128" item99="129" item100="130"
             item101="131" item102="132" item103="133" item104="134" item105="135"
             item106="136" item107="137" item108="138" item109="139" item110="140"
             item111="141" item112="142" item113="143" item114="144" item115="145"
             item116="146" item117="147" item118="148" item119="149" item120="150"
             item121="151" item122="152" item123="153" item124="154" item125="155"
             item126="156" item127="157" item128="158" item129="159" item130="160"
             item131="161" item132="162" item133="163" item134="164" item135="165"
             item136="166" item137="167" item138="168" item139="169" item140="170"
             item141="171" item142="172" item143="173" item144="174" item145="175"
             item146="176" item147="177" item148="178" item149="179" item150="180"
             item151="181" item152="182" item153="183" item154="184" item155="185"
             item156="186" item157="187" item158="188" item159="189" item160="190"
             item161="191" item162="192" item163="193" item164="194" item165="195"
             item166="196" item167="197" item168="198" item169="199" item170="200"
             item171="201" item172="202" item173="203" item174="204" item175="205"
             item176="206" item177="207" item178="208" item179="209" item180="210"
             item181="211" item182="212" item183="213" item184="214" item185="215"
             item186="216" item187="217" item188="218" item189="219" item190="220"
             item191="221" item192="222" item193="223" item194="224" item195="225"
             item196="226" item197="227" item198="228" item199="229" item200="230"
             item201="231" item202="232" item203="233" item204="234" item205="235"
             item206="236" item207="237" item208="238" item209="239" item210="240"
             item211="241" item212="242" item213="243" item214="244" item215="245"
             item216="246" item217="247" item218="248" item219="249" item220="250"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="31"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="PRESET" item1="GLOBAL"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LOG" paramID="32"
             default="127" minimum="1" maximum="25" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="33"
             default="0" minimum="0" maximum="29" precision="0" unit="" numVals="30"
             item0="NONE " item1="1" item2="1/2 DOT" item3="1/2" item4="1/2 TRIP "
             item5="1/4 DOT" item6="1/4" item7="1/4 TRIP " item8="1/8 DOT"
             item9="1/8" item10="1/8 TRIP" item11="1/16 DOT" item12="1/16"
             item13="1/16 TRIP" item14="2" item15="1 TRIP" item16="15/16"
             item17="14/16" item18="13/16" item19="11/16" item20="10/16" item21="9/16"
             item22="7/16" item23="5/16" item24="1/32 DOT" item25="1/32" item26="1/32 TRIP"
             item27="1/64 DOT" item28="1/64" item29="1/64 TRIP"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="34"
             default="8" minimum="2" maximum="16" precision="0" unit="" numVals="15"
             item0="2" item1="3" item2="4" item3="5" item4="6" item5="7" item6="8"
             item7="9" item8="10" item9="11" item10="12" item11="13" item12="14"
             item13="15" item14="16"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="35"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="36"
             default="203" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="37"
             default="76" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="38"
             default="152" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="39"
             default="51" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="40"
             default="229" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="41"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="42"
             default="102" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="43"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="44"
             default="102" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="45"
             default="51" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="46"
             default="229" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="47"
             default="152" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="48"
             default="25" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="49"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="50"
             default="178" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="51"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="52"
             default="64" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="LIN" paramID="53"
             default="0" minimum="1" maximum="4" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Controllers" effectID="141" paramType="INT" paramID="54"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="FeedbackReturn" effectID="143" paramType="LIN" paramID="0"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="FeedbackReturn" effectID="143" paramType="LIN" paramID="1"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="FeedbackReturn" effectID="143" paramType="LIN" paramID="2"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="FeedbackReturn" effectID="143" paramType="INT" paramID="3"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="FeedbackReturn" effectID="143" paramType="INT" paramID="4"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="FeedbackReturn" effectID="143" paramType="INT" paramID="5"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="0"
             default="1" minimum="0" maximum="6" precision="0" unit="" numVals="7"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAWTOOTH"
             item4="RANDOM" item5="WHT NOISE" item6="PINK NOISE"/>
  <Parameter effectType="Synth" effectID="144" paramType="LOG" paramID="1"
             default="178" minimum="20" maximum="2000" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="2"
             default="2" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="OFF" item1="ENV ONLY" item2="PITCH+ENV" item3="QUANTIZE"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="3"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="4"
             default="127" minimum="-50" maximum="50" precision="2" unit="cents"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="5"
             default="127" minimum="1" maximum="99" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="6"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="7"
             default="127" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LOG" paramID="8"
             default="33" minimum="5" maximum="1000" precision="2" unit="ms"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LOG" paramID="9"
             default="216" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LOG" paramID="10"
             default="59" minimum="0.5" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="11"
             default="1" minimum="0" maximum="6" precision="0" unit="" numVals="7"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAWTOOTH"
             item4="RANDOM" item5="WHT NOISE" item6="PINK NOISE"/>
  <Parameter effectType="Synth" effectID="144" paramType="LOG" paramID="12"
             default="178" minimum="20" maximum="2000" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="13"
             default="2" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="OFF" item1="ENV ONLY" item2="PITCH+ENV" item3="QUANTIZE"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="14"
             default="127" minimum="103" maximum="151" precision="0" unit=""
             numVals="49" item0="103" item1="104" item2="105" item3="106"
             item4="107" item5="108" item6="109" item7="110" item8="111" item9="112"
             item10="113" item11="114" item12="115" item13="116" item14="117"
             item15="118" item16="119" item17="120" item18="121" item19="122"
             item20="123" item21="124" item22="125" item23="126" item24="127"
             item25="128" item26="129" item27="130" item28="131" item29="132"
             item30="133" item31="134" item32="135" item33="136" item34="137"
             item35="138" item36="139" item37="140" item38="141" item39="142"
             item40="143" item41="144" item42="145" item43="146" item44="147"
             item45="148" item46="149" item47="150" item48="151"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="15"
             default="127" minimum="-50" maximum="50" precision="2" unit="cents"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="16"
             default="127" minimum="1" maximum="99" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="17"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="18"
             default="127" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LOG" paramID="19"
             default="33" minimum="5" maximum="1000" precision="2" unit="ms"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LOG" paramID="20"
             default="216" minimum="200" maximum="20000" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LOG" paramID="21"
             default="59" minimum="0.5" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="22"
             default="0" minimum="0" maximum="254" precision="0" unit="" numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="23"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="24"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="LIN" paramID="25"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="26"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="27"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Synth" effectID="144" paramType="INT" paramID="28"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="INT" paramID="0"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="LEFT" item1="RIGHT"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="INT" paramID="1"
             default="3" minimum="0" maximum="3" precision="0" unit="" numVals="4"
             item0="4" item1="8" item2="12" item3="16"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="2"
             default="127" minimum="20" maximum="2000" precision="1" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="3"
             default="101" minimum="2000" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="4"
             default="127" minimum="0.5" maximum="2" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="INT" paramID="5"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="6"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="7"
             default="254" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="8"
             default="127" minimum="0.2" maximum="5" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="9"
             default="0" minimum="5" maximum="1000" precision="2" unit="ms"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="10"
             default="0" minimum="5" maximum="1000" precision="2" unit="ms"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="11"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="12"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="13"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="14"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="INT" paramID="15"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="INT" paramID="16"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="17"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="18"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="19"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="20"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="21"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="22"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="23"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="24"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="25"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="26"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="27"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="28"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="29"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="30"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="31"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LOG" paramID="32"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="33"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="34"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="35"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="36"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="37"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="38"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="39"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="40"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="41"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="42"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="43"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="44"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="45"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="46"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="47"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="LIN" paramID="48"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Vocoder" effectID="146" paramType="INT" paramID="49"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="0"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="1"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="16B" paramID="2"
             default="204" minimum="31" maximum="2500" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="3"
             default="198" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="INT" paramID="4"
             default="16" minimum="1" maximum="40" precision="0" unit="" numVals="40"
             item0="1" item1="2" item2="3" item3="4" item4="5" item5="6" item6="7"
             item7="8" item8="9" item9="10" item10="11" item11="12" item12="13"
             item13="14" item14="15" item15="16" item16="17" item17="18" item18="19"
             item19="20" item20="21" item21="22" item22="23" item23="24" item24="25"
             item25="26" item26="27" item27="28" item28="29" item29="30" item30="31"
             item31="32" item32="33" item33="34" item34="35" item35="36" item36="37"
             item37="38" item38="39" item39="40"/>
  <Parameter effectType="Megatap" effectID="147" paramType="INT" paramID="5"
             default="1" minimum="0" maximum="5" precision="0" unit="" numVals="6"
             item0="CONSTANT" item1="INCREASING" item2="DECREASING" item3="UP / DOWN"
             item4="DOWN / UP" item5="SINE"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="6"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="INT" paramID="7"
             default="0" minimum="0" maximum="5" precision="0" unit="" numVals="6"
             item0="CONSTANT" item1="INCREASING" item2="DECREASING" item3="UP / DOWN"
             item4="DOWN / UP" item5="SINE"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="8"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="INT" paramID="9"
             default="5" minimum="0" maximum="5" precision="0" unit="" numVals="6"
             item0="CONSTANT" item1="INCREASING" item2="DECREASING" item3="UP / DOWN"
             item4="DOWN / UP" item5="SINE"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="10"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="11"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="12"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="13"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="LIN" paramID="14"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Megatap" effectID="147" paramType="INT" paramID="15"
             default="0" minimum="0" maximum="4" precision="0" unit="" numVals="5"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT" item3="MUTE FX IN"
             item4="MUTE IN"/>
  <Parameter effectType="Megatap" effectID="147" paramType="INT" paramID="16"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Megatap" effectID="147" paramType="INT" paramID="17"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LOG" paramID="0"
             default="78" minimum="40" maximum="800" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="INT" paramID="1"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="X 1" item1="X 10"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LOG" paramID="2"
             default="254" minimum="0.0001" maximum="1" precision="4" unit=""
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LOG" paramID="3"
             default="254" minimum="0.0001" maximum="1" precision="4" unit=""
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LOG" paramID="4"
             default="254" minimum="0.0001" maximum="1" precision="4" unit=""
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LOG" paramID="5"
             default="254" minimum="0.0001" maximum="1" precision="4" unit=""
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LIN" paramID="6"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LIN" paramID="7"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LIN" paramID="8"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LIN" paramID="9"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LIN" paramID="10"
             default="254" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LIN" paramID="11"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="LIN" paramID="12"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Crossover" effectID="148" paramType="INT" paramID="13"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="Crossover" effectID="148" paramType="INT" paramID="14"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Gate" effectID="150" paramType="LIN" paramID="0"
             default="152" minimum="-100" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="LOG" paramID="1"
             default="127" minimum="1" maximum="100" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="LOG" paramID="2"
             default="127" minimum="10" maximum="1000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="LOG" paramID="3"
             default="127" minimum="10" maximum="1000" precision="0" unit="ms"
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="LOG" paramID="4"
             default="59" minimum="1" maximum="20" precision="1" unit="" numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="INT" paramID="5"
             default="0" minimum="0" maximum="6" precision="0" unit="" numVals="7"
             item0="NONE" item1="ROW1" item2="ROW2" item3="ROW3" item4="ROW4"
             item5="INPUT1" item6="INPUT2"/>
  <Parameter effectType="Gate" effectID="150" paramType="LOG" paramID="6"
             default="0" minimum="10" maximum="1000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="LOG" paramID="7"
             default="254" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="LIN" paramID="8"
             default="254" minimum="0" maximum="254" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="LIN" paramID="9"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="LIN" paramID="10"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Gate" effectID="150" paramType="INT" paramID="11"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="Gate" effectID="150" paramType="INT" paramID="12"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="RingMod" effectID="152" paramType="LOG" paramID="0"
             default="169" minimum="2" maximum="2000" precision="2" unit="Hz"
             numVals="255"/>
  <Parameter effectType="RingMod" effectID="152" paramType="LOG" paramID="1"
             default="127" minimum="0.5" maximum="2" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="RingMod" effectID="152" paramType="INT" paramID="2"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="RingMod" effectID="152" paramType="LOG" paramID="3"
             default="254" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="RingMod" effectID="152" paramType="LIN" paramID="4"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="RingMod" effectID="152" paramType="LIN" paramID="5"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="RingMod" effectID="152" paramType="LIN" paramID="6"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="RingMod" effectID="152" paramType="INT" paramID="7"
             default="0" minimum="0" maximum="2" precision="0" unit="" numVals="3"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT"/>
  <Parameter effectType="RingMod" effectID="152" paramType="INT" paramID="8"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="RingMod" effectID="152" paramType="INT" paramID="9"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="0"
             default="97" minimum="50" maximum="500" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="1"
             default="178" minimum="1000" maximum="10000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="2"
             default="159" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="3"
             default="59" minimum="1" maximum="20" precision="1" unit="" numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="4"
             default="127" minimum="10" maximum="1000" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="5"
             default="127" minimum="1" maximum="100" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="6"
             default="165" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="INT" paramID="7"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="0" item1="1"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="INT" paramID="8"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="MUTE"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="9"
             default="159" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="10"
             default="59" minimum="1" maximum="20" precision="1" unit="" numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="11"
             default="127" minimum="10" maximum="1000" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="12"
             default="127" minimum="1" maximum="100" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="13"
             default="165" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="INT" paramID="14"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="0" item1="1"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="INT" paramID="15"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="MUTE"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="16"
             default="159" minimum="-80" maximum="0" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="17"
             default="59" minimum="1" maximum="20" precision="1" unit="" numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="18"
             default="127" minimum="10" maximum="1000" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LOG" paramID="19"
             default="127" minimum="1" maximum="100" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="20"
             default="165" minimum="-20" maximum="20" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="INT" paramID="21"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="0" item1="1"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="INT" paramID="22"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="MUTE"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="23"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="24"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="LIN" paramID="25"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="INT" paramID="26"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="THRU" item1="MUTE"/>
  <Parameter effectType="MultiComp" effectID="154" paramType="INT" paramID="27"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="0"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="1"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="2"
             default="254" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LOG" paramID="3"
             default="127" minimum="0.1" maximum="10" precision="3" unit="Hz"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="4"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="5"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="6"
             default="47" minimum="1" maximum="50" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="7"
             default="98" minimum="1" maximum="50" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="8"
             default="150" minimum="1" maximum="50" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="9"
             default="202" minimum="1" maximum="50" precision="1" unit="ms"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="10"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="11"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="12"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="13"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="14"
             default="0" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="15"
             default="85" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="16"
             default="169" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="17"
             default="254" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="18"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="19"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="20"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="21"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="22"
             default="0" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="23"
             default="51" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="24"
             default="102" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="25"
             default="152" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="26"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="27"
             default="1" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="28"
             default="6" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="29"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="SINE" item1="TRIANGLE" item2="SQUARE" item3="SAW UP" item4="SAW DOWN"
             item5="RANDOM" item6="LOG" item7="EXP" item8="TRAPEZOID"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LOG" paramID="30"
             default="127" minimum="0.1" maximum="10" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LOG" paramID="31"
             default="121" minimum="0.1" maximum="10" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LOG" paramID="32"
             default="127" minimum="0.1" maximum="10" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LOG" paramID="33"
             default="132" minimum="0.1" maximum="10" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="34"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="35"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="MONO" item1="STEREO"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="36"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="37"
             default="1" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="38"
             default="0" minimum="0" maximum="180" precision="1" unit="deg"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="39"
             default="64" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="40"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LIN" paramID="41"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="42"
             default="0" minimum="0" maximum="4" precision="0" unit="" numVals="5"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT" item3="MUTE FX IN"
             item4="MUTE IN"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="43"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="INT" paramID="44"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="QuadChorus" effectID="156" paramType="LOG" paramID="45"
             default="254" minimum="200" maximum="20000" precision="0" unit="Hz"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="0"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="MANUAL" item1="CHORDAL"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="1"
             default="0" minimum="0" maximum="8" precision="0" unit="" numVals="9"
             item0="MAJOR" item1="MAJOR 6" item2="DOM. 7" item3="MAJOR 7"
             item4="MINOR" item5="MINOR 6" item6="MINOR 7" item7="DIMIN."
             item8="AUGMEN."/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="2"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="3"
             default="95" minimum="50" maximum="2000" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="4"
             default="127" minimum="0.5" maximum="2" precision="3" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="5"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="6"
             default="254" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="7"
             default="254" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="8"
             default="127" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="9"
             default="38" minimum="100" maximum="10000" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="10"
             default="61" minimum="100" maximum="10000" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="11"
             default="76" minimum="100" maximum="10000" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="12"
             default="99" minimum="100" maximum="10000" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="13"
             default="25" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="14"
             default="25" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="15"
             default="25" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="16"
             default="25" minimum="-100" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="17"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="PRE" item1="POST"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="18"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="PRE" item1="POST"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="19"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="PRE" item1="POST"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="20"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="PRE" item1="POST"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="21"
             default="0" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="22"
             default="0" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="23"
             default="0" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LOG" paramID="24"
             default="0" minimum="0.1" maximum="10" precision="2" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="25"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="26"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="27"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="28"
             default="254" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="29"
             default="0" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="30"
             default="64" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="31"
             default="191" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="32"
             default="254" minimum="-50" maximum="50" precision="1" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="33"
             default="127" minimum="0" maximum="100" precision="0" unit="%"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="34"
             default="200" minimum="-50" maximum="13.5" precision="1" unit="dB"
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="LIN" paramID="35"
             default="127" minimum="-100" maximum="100" precision="0" unit=""
             numVals="255"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="36"
             default="0" minimum="0" maximum="4" precision="0" unit="" numVals="5"
             item0="MIX = 0%" item1="MUTE FX OUT" item2="MUTE OUT" item3="MUTE FX IN"
             item4="MUTE IN"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="37"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="38"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="OFF" item1="ON"/>
  <Parameter effectType="Resonator" effectID="158" paramType="INT" paramID="39"
             default="0" minimum="0" maximum="1" precision="0" unit="" numVals="2"
             item0="MONO" item1="STEREO"/>
</PROFILE>
